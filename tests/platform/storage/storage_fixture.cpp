/*
 * Gives each storage test a temporary folder where database files are built from raw SQL
 * statements and then opened through storage::Database. Tests check results either through
 * storage::Table components or by querying the connection handle directly with sqlite3. SetUp must
 * pass before anything else, since every path comes from dir_. TearDown closes the database so its
 * tables and files are released before the folder goes away.
 */
#include "storage_fixture.h"

#include <sqlite3.h>

namespace storage::test {

void StorageFixture::SetUp() {
  ASSERT_TRUE(dir_.isValid());
}

void StorageFixture::TearDown() {
  db_.close();
}

void StorageFixture::createFile(const QString &file, const QStringList &statements) {
  storage::Database::createFile(dir_.filePath(file), statements);
}

void StorageFixture::openWith(const QStringList &statements) {
  createFile(QStringLiteral("Tarkolin.db"), statements);
  db_.open(dir_.path(), QStringLiteral("Tarkolin.db"));
}

void StorageFixture::exec(const QString &sql) {
  char *err = nullptr;
  const int rc = sqlite3_exec(db_.handle(), sql.toUtf8().constData(), nullptr, nullptr, &err);
  // The failure text adds SQLite's own message, or nothing when err stays null, followed by the
  // statement that failed.
  ASSERT_EQ(rc, SQLITE_OK) << (err ? err : "") << " in " << sql.toStdString();
}

QString StorageFixture::scalar(const QString &sql) {
  sqlite3_stmt *s = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db_.handle(), sql.toUtf8().constData(), -1, &s, nullptr), SQLITE_OK)
      << sql.toStdString();
  QString out;
  // Only the first column of the first row is read. With no row the result is an empty string,
  // while a stored NULL becomes the text <NULL>, so tests can tell the two apart.
  if (sqlite3_step(s) == SQLITE_ROW) {
    const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(s, 0));
    out = t ? QString::fromUtf8(t) : QStringLiteral("<NULL>");
  }
  sqlite3_finalize(s);
  return out;
}

QStringList StorageFixture::walk(storage::DataSet &t, const QString &field) {
  QStringList out;
  // This leaves the cursor at eof, so callers must call first() before walking the same table
  // again.
  while (!t.eof()) {
    out.append(t.fieldByName(field).asString());
    t.next();
  }
  return out;
}

std::unique_ptr<storage::Table> StorageFixture::table(const QString &name, const QString &index) {
  auto t = std::make_unique<storage::Table>(&db_, name);
  t->setIndexName(index);
  // Activating here means a bad table or index name throws from this helper rather than later in
  // the test.
  t->setActive(true);
  return t;
}

QStringList fishSchema() {
  return {
      "CREATE TABLE T_Hal (NEV TEXT COLLATE HU, LNEV TEXT COLLATE HU, SULY FLOAT, IVARE INTEGER, "
      "VEDETT BOOLEAN, NEMES BOOLEAN, LEIR MEMOTEXT COLLATE HU, FOTOA PICTUREBLOB)",
      "CREATE INDEX T_Hal__NEV ON T_Hal (NEV)",
      "CREATE INDEX T_Hal__LNEV ON T_Hal (LNEV)",
  };
}

}  // namespace storage::test
