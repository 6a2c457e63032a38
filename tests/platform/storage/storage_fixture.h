// A temporary database folder with small tables made by raw SQL in the layer's
// conventions (declared types, COLLATE HU, "<Table>__<INDEX>" index names).
#pragma once

#include "platform/storage/database.h"
#include "platform/storage/table.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace storage::test {

class StorageFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Creates <dir>/<file> with the statements (nothing is opened).
  void createFile(const QString &file, const QStringList &statements);
  // Creates Tarkolin.db with the statements and opens it.
  void openWith(const QStringList &statements);
  // Runs raw SQL on the open connection (test set-up and checks only).
  void exec(const QString &sql);
  // The first column of the first row, as text.
  QString scalar(const QString &sql);
  // Reads one field of every record from the current position to the end.
  static QStringList walk(storage::DataSet &t, const QString &field);
  std::unique_ptr<storage::Table> table(const QString &name, const QString &index = QString());

  QTemporaryDir dir_;
  storage::Database db_;
};

// A fish list in the shape of the master data: NEV key, LNEV second index.
QStringList fishSchema();

}  // namespace storage::test
