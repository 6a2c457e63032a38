// The schema of the 40 tables, written once as data: fields with their types and entry
// widths, indexes, master links and the database file each table lives in. The data
// module, mkdb and the tests all read it from here.
#pragma once

#include "platform/storage/field.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace datastore {

using storage::FieldType;

// The two database files of the program folder.
enum class DbFile { Main, Log };

struct FieldDef {
  QString name;
  FieldType type;
  int entry = 0;   // longest text the entry forms accept; 0 where no limit is given
  QString mask{};  // entry mask of the entry forms ("999,9"), empty when none
};

struct IndexDef {
  QString name;        // addressed by this name, in any letter case
  QStringList fields;  // columns in order
};

// A detail table follows the current record of its master: the first field of the
// detail's current index equals `fields` of the master's current record.
struct MasterLink {
  QString source;  // data source of the master (dsr_...); empty: no master
  QString fields;
};

struct TableDef {
  QString name;
  QString component;   // tbl_...
  QString dataSource;  // dsr_...
  DbFile file = DbFile::Main;
  QList<FieldDef> fields;
  QString defaultIndex;     // as the data module sets it; empty: storage order
  QList<IndexDef> indexes;  // the default index first
  MasterLink master{};

  const FieldDef *field(const QString &fieldName) const;
  const IndexDef *index(const QString &indexName) const;
};

// The 40 tables in TableOpenOrder.
const QList<TableDef> &tableSchema();
const TableDef *findTable(const QString &tableName);  // any letter case; nullptr when unknown

// The declared SQL type of a field (what the table layer derives the field's type from).
QString declaredType(FieldType type);
// Text and memo columns compare in the Hungarian collation "HU"; empty for the others.
QString collationOf(FieldType type);

// Index names are schema-wide in SQLite, so each is stored as <Table>__<INDEX>.
QString storedIndexName(const TableDef &table, const IndexDef &index);

// Statements that create one table and its indexes; `schemaName` qualifies the
// objects for an attached file ("main" for the main file).
QString createTableSql(const TableDef &table, const QString &schemaName = QStringLiteral("main"));
QStringList createIndexSql(const TableDef &table, const QString &schemaName = QStringLiteral("main"));

// The program's own schema for one of its files, as the repair builds it anew: the CREATE TABLE
// and CREATE INDEX statements (schema "main") of every table the program keeps in that file,
// then a note ("-- list <table>.<column> <table>.<column>", which SQLite runs as nothing) for
// each column whose values the entry forms choose from a list of the diary's own.
QStringList schemaPlan(DbFile file);

}  // namespace datastore
