// The schema data and the database files made from it.
#include "datastore/schema.h"
#include "datastore/database_files.h"
#include "program_folder.h"
#include "qstring_print.h"

#include "platform/storage/collation.h"
#include "platform/storage/sqlite_handle.h"
#include "platform/storage/storage_error.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <QSet>

using datastore::DbFile;
using datastore::FieldType;
using datastore::tableSchema;

namespace {

// Opens read-only and only records a failed open with EXPECT_EQ, so the test goes on and the
// handle takes whatever pointer SQLite gave back. The Hungarian collation is registered on this
// connection so that statements comparing text columns declared COLLATE HU can run on it.
storage::SqliteHandle openRaw(const QString &path) {
  sqlite3 *db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
  storage::registerHungarianCollation(db);
  return storage::SqliteHandle(db);
}

// Rows of a query as tab-joined texts.
QStringList rows(sqlite3 *db, const QString &sql) {
  // A failed prepare is recorded along with SQLite's message, but it does not stop the test.
  sqlite3_stmt *stmt = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr), SQLITE_OK)
      << sqlite3_errmsg(db);
  QStringList out;
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    QStringList cols;
    for (int i = 0; i < sqlite3_column_count(stmt); ++i)
      cols << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)));
    out << cols.join(QLatin1Char('\t'));
  }
  sqlite3_finalize(stmt);
  return out;
}

// The set keeps each table once, however many of its fields have the type.
QSet<QString> tablesWith(FieldType type) {
  QSet<QString> names;
  for (const auto &t : tableSchema())
    for (const auto &f : t.fields)
      if (f.type == type) names.insert(t.name);
  return names;
}

}  // namespace

// The schema's tables must come in exactly this order, all 40 of them. M_naplo is among them even
// though it lives in its own file.
TEST(Schema, FortyTablesInOpenOrderWithTheirComponents) {
  const QStringList expected = {"T_Elohely",
                                "T_Hal",
                                "T_Hal_Eloh",
                                "T_Hal_Eloh_Tmp",
                                "T_Hmodszer",
                                "T_Horgaszhely",
                                "T_Csali",
                                "T_Eanyag",
                                "T_Felsz",
                                "T_Holdf",
                                "T_Holdfk",
                                "Config",
                                "Fogas",
                                "Fogas_hmodsz",
                                "Fogas_felsz",
                                "Fogas_eanyag",
                                "Fogas_csali",
                                "Fogas_halak",
                                "Fogas_halak_ossz",
                                "Fogas_halak_ossz_tmp",
                                "Stat_tmp",
                                "Archfoto",
                                "Fogas_hmodsz_tmp",
                                "Fogas_felsz_tmp",
                                "Fogas_eanyag_tmp",
                                "Fogas_csali_tmp",
                                "Fogas_halak_tmp",
                                "Cimtar",
                                "Cimtar_Tmp",
                                "T_Ctip",
                                "Irsz",
                                "M_naplo",
                                "Zaszlo",
                                "Noveny",
                                "Madar",
                                "Csiga",
                                "Recept",
                                "Recept_hv",
                                "Recept_hv_tmp",
                                "Terk_Telep"};
  QStringList names;
  for (const auto &t : tableSchema()) names << t.name;
  EXPECT_EQ(names, expected);

  // Components whose names are not "tbl_" + the table name.
  const QList<std::tuple<QString, QString, QString>> irregular = {
      {"T_Hal_Eloh", "tbl_Hal_Eloh", "dsr_Hal_Eloh"},
      {"T_Hal_Eloh_Tmp", "tbl_T_Hal_eloh_Tmp", "dsr_T_Hal_eloh_Tmp"},
      {"Fogas", "tbl_F", "dsr_F"},
      {"Fogas_halak_ossz_tmp", "tbl_F_halak_ossz_tmp", "dsr_F_halak_ossz_tmp"},
      {"Fogas_halak_tmp", "tbl_F_Halak_tmp", "dsr_F_Halak_tmp"},
      {"Cimtar_Tmp", "tbl_Cimtar_tmp", "dsr_Cimtar_tmp"},
      {"Irsz", "tbl_T_Irsz", "dsr_T_Irsz"},
      {"Terk_Telep", "tbl_Terkep", "dsr_Terkep"}};
  // findTable's result is asserted non-null here, so a renamed table fails this case instead of
  // crashing further on.
  for (const auto &[table, component, source] : irregular) {
    const auto *def = datastore::findTable(table);
    ASSERT_NE(def, nullptr) << table.toStdString();
    EXPECT_EQ(def->component, component);
    EXPECT_EQ(def->dataSource, source);
  }
  // Every component, irregular or not, starts with "tbl_", and its data source is "dsr_" plus
  // whatever follows those four characters: "tbl_F" gives "dsr_F", and "tbl_Cimtar_tmp" gives
  // "dsr_Cimtar_tmp".
  for (const auto &t : tableSchema()) {
    EXPECT_TRUE(t.component.startsWith("tbl_")) << t.name.toStdString();
    EXPECT_EQ(t.dataSource, "dsr_" + t.component.mid(4)) << t.name.toStdString();
  }
}

TEST(Schema, MemoPictureAndIndexCountsMatchTheShippedFileSet) {
  EXPECT_EQ(tablesWith(FieldType::Memo),
            (QSet<QString>{"Cimtar", "Cimtar_Tmp", "Csiga", "Fogas", "Madar", "Noveny", "Recept", "T_Csali",
                           "T_Eanyag", "T_Elohely", "T_Felsz", "T_Hal", "T_Hmodszer", "T_Horgaszhely"}));
  EXPECT_EQ(tablesWith(FieldType::Picture), (QSet<QString>{"Csiga", "Madar", "Noveny", "T_Elohely", "T_Hal",
                                                           "T_Holdfk", "T_Horgaszhely", "Zaszlo"}));
  // The count covers all tables of both files. The DatabaseFiles tests below find 49 of these
  // indexes in the main file, which leaves one for the log file.
  int indexes = 0;
  for (const auto &t : tableSchema()) {
    indexes += int(t.indexes.size());
    // Tables without a default index skip both checks. For the rest, the default must be the first
    // declared index, matched without regard to case, and every field an index names must exist in
    // the table.
    if (t.defaultIndex.isEmpty()) continue;
    ASSERT_FALSE(t.indexes.isEmpty()) << t.name.toStdString();
    EXPECT_EQ(t.indexes.first().name.compare(t.defaultIndex, Qt::CaseInsensitive), 0) << t.name.toStdString();
    for (const auto &i : t.indexes)
      for (const auto &f : i.fields)
        EXPECT_NE(t.field(f), nullptr) << t.name.toStdString() << " " << f.toStdString();
  }
  EXPECT_EQ(indexes, 50);
  EXPECT_TRUE(datastore::findTable("Archfoto")->indexes.isEmpty());
  EXPECT_TRUE(datastore::findTable("Cimtar_Tmp")->indexes.isEmpty());
}

TEST(Schema, FieldTypesWidthsAndSpecialIndexes) {
  struct Case {
    const char *table, *field;
    FieldType type;
    int entry;
  };
  // In these cases only the Text fields carry a non-zero entry; every Integer, Boolean, Float,
  // Memo and Picture field here carries 0.
  const Case cases[] = {
      {"Fogas", "DATTOLIG", FieldType::Text, 26},
      {"Fogas", "VIZHOM", FieldType::Integer, 0},
      {"Fogas", "ELL", FieldType::Boolean, 0},
      {"Fogas", "EGYEBFOGAS", FieldType::Memo, 0},
      {"Fogas", "METFRONT", FieldType::Text, 7},
      {"Fogas_halak", "SULY", FieldType::Float, 0},
      {"Fogas_halak", "FOTO", FieldType::Text, 60},
      {"Fogas_halak_ossz_tmp", "NHS", FieldType::Float, 0},
      {"T_Hal", "RENDSZT", FieldType::Text, 33},
      {"T_Hal", "NEMES", FieldType::Boolean, 0},
      {"T_Hal", "FOTOB", FieldType::Picture, 0},
      {"T_Hal_Eloh_Tmp", "ELOHELY", FieldType::Text, 20},
      {"T_Holdf", "PHASE", FieldType::Integer, 0},
      {"T_Holdfk", "KEP", FieldType::Picture, 0},
      {"Cimtar", "IRSZ", FieldType::Text, 4},
      {"Cimtar_Tmp", "LEIRAS", FieldType::Memo, 0},
      {"Recept_hv_tmp", "HV_MEGJ", FieldType::Text, 100},
      {"M_naplo", "VEDELEM", FieldType::Boolean, 0},
      {"M_naplo", "MERET", FieldType::Integer, 0},
      {"Stat_tmp", "TIZEDC", FieldType::Float, 0},
      {"Madar", "FVEDETT", FieldType::Boolean, 0},
      {"Zaszlo", "LOBOGO", FieldType::Picture, 0},
  };
  for (const Case &c : cases) {
    const auto *f = datastore::findTable(c.table)->field(c.field);
    ASSERT_NE(f, nullptr) << c.table << "." << c.field;
    EXPECT_EQ(f->type, c.type) << c.table << "." << c.field;
    EXPECT_EQ(f->entry, c.entry) << c.table << "." << c.field;
  }
  // Field and index lookups are also matched here by the lower-case names "menny" and "nev".
  EXPECT_EQ(datastore::findTable("Fogas_eanyag")->field("menny")->mask, "999,9");
  EXPECT_EQ(datastore::findTable("T_Hal_Eloh")->index("nev")->fields, QStringList{"HALN"});
  EXPECT_EQ(datastore::findTable("Recept_hv")->index("NEV")->fields, QStringList{"NEV"});
  EXPECT_EQ(datastore::findTable("Madar")->defaultIndex, "Nev");
  EXPECT_EQ(datastore::findTable("M_naplo")->file, DbFile::Log);
}

// The main file is opened bare and the log file is attached beside it under the schema name naplo,
// so that one connection can query both.
TEST(DatabaseFiles, CreatesEveryTableColumnAndIndexAsDeclared) {
  ProgramFolder folder;
  storage::SqliteHandle main = openRaw(folder.file("Tarkolin.db"));
  ASSERT_EQ(sqlite3_exec(main.get(), "ATTACH DATABASE 'M_naplo.db' AS naplo", nullptr, nullptr, nullptr),
            SQLITE_OK);

  // The main file holds 39 tables, because the fortieth, M_naplo, is the only table of the
  // attached log file.
  EXPECT_EQ(rows(main.get(), "SELECT count(*) FROM main.sqlite_master WHERE type='table'"),
            QStringList{"39"});
  EXPECT_EQ(rows(main.get(), "SELECT name FROM naplo.sqlite_master WHERE type='table'"),
            QStringList{"M_naplo"});
  EXPECT_EQ(rows(main.get(), "SELECT count(*) FROM main.sqlite_master WHERE type='index'"),
            QStringList{"49"});

  for (const auto &t : tableSchema()) {
    // Each table is looked up in the schema of the file it belongs to, so M_naplo is read from
    // naplo and the rest from main.
    const QString schema = datastore::schemaNameOf(t.file);
    QStringList expectedColumns;
    for (const auto &f : t.fields) expectedColumns << f.name + '\t' + datastore::declaredType(f.type);
    EXPECT_EQ(
        rows(main.get(), QString("SELECT name, type FROM pragma_table_info('%1', '%2')").arg(t.name, schema)),
        expectedColumns)
        << t.name.toStdString();
    // Every text and memo column, and no other, carries the Hungarian collation.
    const QString sql =
        rows(main.get(), QString("SELECT sql FROM %1.sqlite_master WHERE name = '%2'").arg(schema, t.name))
            .value(0);
    // This looks for the exact text `"NAME" TYPE COLLATE HU` in the table's CREATE statement. A
    // column declared with another spacing or quoting would count as having no collation.
    for (const auto &f : t.fields) {
      const bool hu =
          sql.contains(QString("\"%1\" %2 COLLATE HU").arg(f.name, datastore::declaredType(f.type)));
      EXPECT_EQ(hu, f.type == FieldType::Text || f.type == FieldType::Memo) << sql.toStdString();
    }
    QStringList expectedIndexes;
    // Stored index names are the table name, two underscores and the index name. They are sorted
    // so they match the ORDER BY name of the query.
    for (const auto &i : t.indexes) expectedIndexes << t.name + "__" + i.name;
    expectedIndexes.sort();
    EXPECT_EQ(
        rows(main.get(),
             QString("SELECT name FROM pragma_index_list('%1', '%2') ORDER BY name").arg(t.name, schema)),
        expectedIndexes)
        << t.name.toStdString();
  }
  EXPECT_EQ(rows(main.get(), "SELECT name FROM pragma_index_info('T_Hal_Eloh__NEV')"), QStringList{"HALN"});
  // Text keys compare in the Hungarian collation.
  EXPECT_EQ(rows(main.get(), "SELECT coll FROM pragma_index_xinfo('T_Hal__NEV') WHERE key=1"),
            QStringList{"HU"});
  // The journal mode is checked to be delete, the rollback journal, which leaves no write-ahead
  // files beside the database.
  EXPECT_EQ(rows(main.get(), "PRAGMA journal_mode"), QStringList{"delete"});
}

// The plan a repair builds a damaged file from is the structure the installation made:
// the same tables, columns, collations and indexes, file by file.
TEST(DatabaseFiles, TheRepairPlanOfEachFileIsItsStructureAsInstalled) {
  // Each file is checked on its own: its plan is run into an empty in-memory database, and the
  // catalogue that results is compared with the installed one.
  ProgramFolder folder;
  for (const auto &[file, name] : {std::pair{DbFile::Main, "Tarkolin.db"}, {DbFile::Log, "M_naplo.db"}}) {
    SCOPED_TRACE(name);
    storage::SqliteHandle installed = openRaw(folder.file(name));
    sqlite3 *raw = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &raw), SQLITE_OK);
    storage::SqliteHandle planned(raw);
    // The collation has to be registered before the plan runs, because SQLite refuses to create an
    // index on a column whose collation it does not know.
    storage::registerHungarianCollation(raw);
    for (const QString &sql : datastore::schemaPlan(file))
      ASSERT_EQ(sqlite3_exec(raw, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK)
          << sql.toStdString();
    const QString structure = "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name";
    const QStringList expected = rows(installed.get(), structure);
    // For the main file that is 39 tables plus 49 indexes, 88 rows. For the log file it is 2 rows:
    // its one table and its one index.
    EXPECT_EQ(expected.size(), file == DbFile::Main ? 39 + 49 : 2);
    EXPECT_EQ(rows(raw, structure), expected);
  }
}

TEST(DatabaseFiles, RefusesToOverwriteUnlessToldAndLeavesNoTemporaries) {
  ProgramFolder folder;
  const QString main = folder.file("Tarkolin.db");
  // Something in the old file proves whether it was replaced.
  {
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(main).constData(), &db);
    const storage::SqliteHandle owned(db);
    storage::registerHungarianCollation(db);
    // The one Config row acts as a marker. While the count stays 1 the old file is still in place;
    // a count of 0 means a fresh file was written.
    ASSERT_EQ(sqlite3_exec(db, "INSERT INTO Config (A, B) VALUES ('PRDIR', 'x')", nullptr, nullptr, nullptr),
              SQLITE_OK);
  }
  // Without the overwrite option, creating the files over existing ones throws and changes
  // nothing.
  EXPECT_THROW(datastore::createDatabaseFiles(folder.path()), storage::StorageError);
  EXPECT_EQ(rows(openRaw(main).get(), "SELECT count(*) FROM Config"), QStringList{"1"});

  // A failing fill leaves the old files as they were.
  datastore::CreateOptions failing;
  failing.overwrite = true;
  // The fill runs after the new files are begun. Throwing from it shows that a failure part-way
  // through still keeps the old files.
  failing.fill = [](sqlite3 *) { throw storage::StorageError("fill failed"); };
  EXPECT_THROW(datastore::createDatabaseFiles(folder.path(), failing), storage::StorageError);
  EXPECT_EQ(rows(openRaw(main).get(), "SELECT count(*) FROM Config"), QStringList{"1"});

  datastore::CreateOptions overwrite;
  overwrite.overwrite = true;
  datastore::createDatabaseFiles(folder.path(), overwrite);
  EXPECT_EQ(rows(openRaw(main).get(), "SELECT count(*) FROM Config"), QStringList{"0"});
  // Only the two database files may remain in the folder: no journal or temporary file is left
  // behind by the failed runs or the successful one.
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files, QDir::Name),
            (QStringList{"M_naplo.db", "Tarkolin.db"}));
}

TEST(DatabaseFiles, ArchiveHoldsEverythingButTheLog) {
  // The archive lists only the main file. The log file, M_naplo.db, is left out.
  EXPECT_EQ(datastore::archiveStorageFiles(), QStringList{"Tarkolin.db"});
  EXPECT_EQ(datastore::databaseFileOf(DbFile::Log), "M_naplo.db");
}
