// A tiny database in a temporary folder, with a data module of our own: three tables and
// their data sources, registered by name like the program's data module does.
#pragma once

#include <QTemporaryDir>

#include <memory>

#include "platform/dbctrls/data_source.h"
#include "platform/storage/database.h"
#include "platform/storage/table.h"

struct TinyDb {
  QTemporaryDir dir;
  storage::Database db;
  storage::Table tbl_T_Hal{nullptr};
  storage::Table tbl_Hal_Eloh{nullptr};
  storage::Table tbl_T_Horgaszhely{nullptr};

  TinyDb() {
    storage::Database::createFile(
        dir.filePath(QStringLiteral("Tarkolin.db")),
        {QStringLiteral("CREATE TABLE T_Hal (NEV TEXT COLLATE HU, SULY FLOAT, IVARE INTEGER, VEDETT BOOLEAN, "
                        "LEIR MEMOTEXT COLLATE HU, FOTOA PICTUREBLOB)"),
         QStringLiteral("CREATE INDEX T_Hal__NEV ON T_Hal (NEV)"),
         QStringLiteral("CREATE TABLE T_Hal_Eloh (HALN TEXT COLLATE HU, ELOHELY TEXT COLLATE HU)"),
         QStringLiteral("CREATE INDEX T_Hal_Eloh__NEV ON T_Hal_Eloh (HALN)"),
         QStringLiteral("CREATE TABLE T_Horgaszhely (NEV TEXT COLLATE HU, VIZT TEXT COLLATE HU)"),
         QStringLiteral("CREATE INDEX T_Horgaszhely__NEV ON T_Horgaszhely (NEV)"),
         QStringLiteral("INSERT INTO T_Hal VALUES ('Ponty', 12.5, 3, 0, 'Tavi hal', NULL), "
                        "('Csuka', 8.25, 2, 0, NULL, NULL), ('Amur', 20, 4, 1, NULL, NULL), "
                        "('Őn', 1.5, 2, 1, NULL, NULL)"),
         QStringLiteral(
             "INSERT INTO T_Hal_Eloh VALUES ('Ponty', 'Tó'), ('Ponty', 'Folyó'), ('Csuka', 'Nádas')"),
         QStringLiteral("INSERT INTO T_Horgaszhely VALUES ('Zátony', 'Duna'), ('Ártér', 'Duna'), "
                        "('Alsó-rév', 'Tisza'), ('Bivalytó', 'Duna')")});
    db.open(dir.path(), QStringLiteral("Tarkolin.db"));
    setUp(tbl_T_Hal, "T_Hal", "NEV");
    setUp(tbl_Hal_Eloh, "T_Hal_Eloh", "NEV");
    setUp(tbl_T_Horgaszhely, "T_Horgaszhely", "NEV");
    tbl_Hal_Eloh.setMasterSource(&tbl_T_Hal, QStringLiteral("NEV"));
  }

  // What the data module does when it is created: the sources become known by name.
  void registerSources() {
    dbctrls::registerDataSource(QStringLiteral("dsr_T_Hal"), &tbl_T_Hal);
    dbctrls::registerDataSource(QStringLiteral("dsr_Hal_Eloh"), &tbl_Hal_Eloh);
    dbctrls::registerDataSource(QStringLiteral("dsr_T_Horgaszhely"), &tbl_T_Horgaszhely);
  }

  void openAll() {
    tbl_T_Hal.open();
    tbl_Hal_Eloh.open();
    tbl_T_Horgaszhely.open();
  }

  // A value as stored, read through a table component of its own.
  QString stored(const QString &table, const QString &keyField, const QString &key, const QString &field) {
    storage::Table t(&db, table);
    t.open();
    if (!t.locate({keyField}, {key})) return QStringLiteral("<none>");
    return t.fieldByName(field).asString();
  }

 private:
  void setUp(storage::Table &t, const char *name, const char *index) {
    t.setDatabase(&db);
    t.setTableName(QString::fromLatin1(name));
    t.setIndexName(QString::fromLatin1(index));
  }
};
