// The page about the data files, created with the program and never shown.
#include "kavrik_fixture.h"

#include "archive/data_files_report.h"

namespace {

class DataFilesReport : public KavrikTest {};

TEST_F(DataFilesReport, IsCreatedWithTheProgramAndNamesTheArchivedFilesAndTheLog) {
  ASSERT_NE(QuickReport82, nullptr);
  EXPECT_EQ(app::createdObject(QStringLiteral("QuickReport82")), QuickReport82);
  const auto pages = QuickReport82->layout();
  ASSERT_EQ(pages.size(), 1u);
  const QStringList texts = pages[0].texts();
  for (const QString &file : datastore::archiveStorageFiles())
    EXPECT_TRUE(texts.contains(file)) << file.toStdString();
  EXPECT_TRUE(texts.contains(datastore::logDatabaseFile()));
  // The log's file is not among the archived ones.
  EXPECT_FALSE(datastore::archiveStorageFiles().contains(datastore::logDatabaseFile()));
}

}  // namespace
