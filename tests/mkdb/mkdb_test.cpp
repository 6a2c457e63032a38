// The mkdb program: one run builds a program folder's database files, which the data
// module then opens.
#include "datastore/data_module.h"
#include "program_folder.h"
#include "qstring_print.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSet>

#include <memory>

namespace {

int runMkdb(const QStringList &args, QString *output = nullptr) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QStringLiteral(MKDB_PATH), args);
  if (!p.waitForFinished(110000)) return -1;
  if (output) *output = QString::fromLocal8Bit(p.readAll());
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QByteArray hashOf(const QString &path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
}

int count(storage::Table &t) {
  return t.recordCount();
}

class MkdbRun : public ::testing::Test {
 protected:
  // The moon computation takes seconds: one run serves every test.
  static void SetUpTestSuite() {
    folder = new ProgramFolder(false);
    exitCode = runMkdb({folder->path()}, &output);
  }
  static void TearDownTestSuite() {
    delete folder;
    folder = nullptr;
  }
  void SetUp() override { ASSERT_EQ(exitCode, 0) << output.toStdString(); }

  static ProgramFolder *folder;
  static int exitCode;
  static QString output;
};

ProgramFolder *MkdbRun::folder = nullptr;
int MkdbRun::exitCode = -1;
QString MkdbRun::output;

TEST_F(MkdbRun, FillsTheMoonDaysFrom1900To2100AndNothingElse) {
  TDataModule2 m;
  m.ReopenAllTables();
  // 201 years, 49 of them leap years (1900 and 2100 are not).
  EXPECT_EQ(count(*m.tbl_T_Holdf), 201 * 365 + 49);
  m.tbl_T_Holdf->first();
  EXPECT_EQ(m.tbl_T_Holdf->fieldByName("DAT").asString(), "1900.01.01");
  m.tbl_T_Holdf->last();
  EXPECT_EQ(m.tbl_T_Holdf->fieldByName("DAT").asString(), "2100.12.31");

  struct Case {
    const char *day;
    int minPhase, maxPhase;
    bool waxing;
  };
  for (const Case &c :
       {Case{"2024.01.24", 94, 99, true}, Case{"2024.01.25", 98, 100, true},
        Case{"2024.01.27", 94, 99, false}, Case{"2024.01.10", 1, 6, false}, Case{"2024.01.13", 1, 6, true}}) {
    ASSERT_TRUE(m.tbl_T_Holdf->findKey(c.day)) << c.day;
    const int phase = int(m.tbl_T_Holdf->fieldByName("PHASE").asInteger());
    EXPECT_GE(phase, c.minPhase) << c.day;
    EXPECT_LE(phase, c.maxPhase) << c.day;
    EXPECT_EQ(m.tbl_T_Holdf->fieldByName("NOV").asBoolean(), c.waxing) << c.day;
  }
  EXPECT_FALSE(m.tbl_T_Holdf->findKey("2101.01.01"));

  // The other reference tables and every table of the user stay empty.
  for (storage::Table *t : m.tables())
    if (t != m.tbl_T_Holdf && t != m.tbl_T_Holdfk) EXPECT_EQ(count(*t), 0) << t->tableName().toStdString();
}

TEST_F(MkdbRun, OnePictureForEveryPhaseAndDirectionThatOccurs) {
  TDataModule2 m;
  m.ReopenAllTables();
  QSet<QPair<int, bool>> days;
  for (m.tbl_T_Holdf->first(); !m.tbl_T_Holdf->eof(); m.tbl_T_Holdf->next())
    days.insert({int(m.tbl_T_Holdf->fieldByName("PHASE").asInteger()),
                 m.tbl_T_Holdf->fieldByName("NOV").asBoolean()});
  QSet<QPair<int, bool>> pictures;
  for (m.tbl_T_Holdfk->first(); !m.tbl_T_Holdfk->eof(); m.tbl_T_Holdfk->next()) {
    pictures.insert({int(m.tbl_T_Holdfk->fieldByName("PHASE").asInteger()),
                     m.tbl_T_Holdfk->fieldByName("NOV").asBoolean()});
    const QImage img = QImage::fromData(m.tbl_T_Holdfk->fieldByName("KEP").asBytes(), "PNG");
    EXPECT_EQ(img.size(), QSize(64, 64));
  }
  EXPECT_EQ(pictures, days);
  EXPECT_EQ(count(*m.tbl_T_Holdfk), days.size());
  EXPECT_GE(days.size(), 190);  // 1..99 both ways, 0 and 100
  // 0 and 100 are found by the percentage alone.
  m.tbl_T_Holdfk->setIndexName("PHASE");
  EXPECT_TRUE(m.tbl_T_Holdfk->findKey(100));
  EXPECT_TRUE(m.tbl_T_Holdfk->findKey(0));
  EXPECT_TRUE(m.tbl_T_Holdfk->locate({"PHASE", "NOV"}, {37, true}));
}

TEST(Mkdb, RefusesToOverwriteWithoutForce) {
  ProgramFolder existing;
  const QByteArray before = hashOf(existing.file("Tarkolin.db"));
  QString out;
  EXPECT_NE(runMkdb({existing.path()}, &out), 0);
  EXPECT_TRUE(out.contains("--force")) << out.toStdString();
  EXPECT_EQ(hashOf(existing.file("Tarkolin.db")), before);
  EXPECT_NE(runMkdb({}, &out), 0);  // no folder given
}

}  // namespace
