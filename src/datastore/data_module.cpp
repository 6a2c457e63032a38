/*
 * Builds and runs the single data module. createComponents walks the schema list and makes one
 * Table and one registered DataSource per entry. It stores each pair both in the named member
 * pointers, through kSlots, and in tables_ and dataSources_, then links detail tables to their
 * masters in a second pass. wireEvents routes five table events to handlers that call the window
 * hooks, which stay null until windows set them. Opening and closing go through ReopenAllTables
 * and CloseAllTables in an order chosen by TableSequence, and ClosedTables wraps a close with a
 * reopen at scope end.
 */
#include "datastore/data_module.h"

#include "datastore/database_files.h"
#include "datastore/schema.h"

#include "platform/forms/date_picker.h"
#include "platform/forms/typed_time.h"
#include "platform/storage/filter.h"
#include "platform/storage/storage_error.h"

#include <QDir>

#include <sqlite3.h>

#include <array>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>

TDataModule2 *DataModule2 = nullptr;

const QString TDataModule2::kConfirmDeleteQuestion = QStringLiteral("Biztosan törölhető ?");
const QString TDataModule2::kConfirmDeleteCaption = QStringLiteral("Törlés jóváhagyás:");
const QString TDataModule2::kErrorText = QStringLiteral("Hiba történt !!!");
const QString TDataModule2::kConfigCaption = QStringLiteral("Config állomány:");

namespace {

// The fields typed through a date, closed-season day or time mask keep one written form, so
// a filter compares them with a value typed in any form the entry takes, in that form.
std::shared_ptr<const storage::ValueForm> valueForm(const datastore::FieldDef &field) {
  // Only text fields get a form, so a numeric field with one of these masks is compared as stored.
  // The mask must match exactly; any other mask also yields nullptr.
  if (field.type != storage::FieldType::Text) return nullptr;
  if (field.mask == QLatin1String("9999.99.99"))
    return std::make_shared<const storage::ValueForm>(
        storage::ValueForm{&forms::storedDateText, &forms::typedDateRefusal});
  if (field.mask == QLatin1String("99.99"))
    return std::make_shared<const storage::ValueForm>(
        storage::ValueForm{&forms::storedMonthDayText, &forms::typedMonthDayRefusal});
  if (field.mask == QLatin1String("99:99"))
    return std::make_shared<const storage::ValueForm>(
        storage::ValueForm{&forms::storedTimeText, &forms::typedTimeRefusal});
  return nullptr;
}

// Pointers to members let the creation loop fill all eighty named members by schema index instead
// of one assignment per member.
struct ComponentSlot {
  storage::Table *TDataModule2::*table;
  dbctrls::DataSource *TDataModule2::*dataSource;
};

// The named members, in TableOpenOrder (the order of the schema).
constexpr std::array<ComponentSlot, 40> kSlots{{
    {&TDataModule2::tbl_T_Elohely, &TDataModule2::dsr_T_Elohely},
    {&TDataModule2::tbl_T_Hal, &TDataModule2::dsr_T_Hal},
    {&TDataModule2::tbl_Hal_Eloh, &TDataModule2::dsr_Hal_Eloh},
    {&TDataModule2::tbl_T_Hal_eloh_Tmp, &TDataModule2::dsr_T_Hal_eloh_Tmp},
    {&TDataModule2::tbl_T_Hmodszer, &TDataModule2::dsr_T_Hmodszer},
    {&TDataModule2::tbl_T_Horgaszhely, &TDataModule2::dsr_T_Horgaszhely},
    {&TDataModule2::tbl_T_Csali, &TDataModule2::dsr_T_Csali},
    {&TDataModule2::tbl_T_Eanyag, &TDataModule2::dsr_T_Eanyag},
    {&TDataModule2::tbl_T_Felsz, &TDataModule2::dsr_T_Felsz},
    {&TDataModule2::tbl_T_Holdf, &TDataModule2::dsr_T_Holdf},
    {&TDataModule2::tbl_T_Holdfk, &TDataModule2::dsr_T_Holdfk},
    {&TDataModule2::tbl_Config, &TDataModule2::dsr_Config},
    {&TDataModule2::tbl_F, &TDataModule2::dsr_F},
    {&TDataModule2::tbl_F_Hmodsz, &TDataModule2::dsr_F_Hmodsz},
    {&TDataModule2::tbl_F_Felsz, &TDataModule2::dsr_F_Felsz},
    {&TDataModule2::tbl_F_Eanyag, &TDataModule2::dsr_F_Eanyag},
    {&TDataModule2::tbl_F_Csali, &TDataModule2::dsr_F_Csali},
    {&TDataModule2::tbl_F_Halak, &TDataModule2::dsr_F_Halak},
    {&TDataModule2::tbl_F_halak_ossz, &TDataModule2::dsr_F_halak_ossz},
    {&TDataModule2::tbl_F_halak_ossz_tmp, &TDataModule2::dsr_F_halak_ossz_tmp},
    {&TDataModule2::tbl_Stat_tmp, &TDataModule2::dsr_Stat_tmp},
    {&TDataModule2::tbl_Archfoto, &TDataModule2::dsr_Archfoto},
    {&TDataModule2::tbl_F_Hmodsz_tmp, &TDataModule2::dsr_F_Hmodsz_tmp},
    {&TDataModule2::tbl_F_Felsz_tmp, &TDataModule2::dsr_F_Felsz_tmp},
    {&TDataModule2::tbl_F_Eanyag_tmp, &TDataModule2::dsr_F_Eanyag_tmp},
    {&TDataModule2::tbl_F_Csali_tmp, &TDataModule2::dsr_F_Csali_tmp},
    {&TDataModule2::tbl_F_Halak_tmp, &TDataModule2::dsr_F_Halak_tmp},
    {&TDataModule2::tbl_Cimtar, &TDataModule2::dsr_Cimtar},
    {&TDataModule2::tbl_Cimtar_tmp, &TDataModule2::dsr_Cimtar_tmp},
    {&TDataModule2::tbl_T_Ctip, &TDataModule2::dsr_T_Ctip},
    {&TDataModule2::tbl_T_Irsz, &TDataModule2::dsr_T_Irsz},
    {&TDataModule2::tbl_M_naplo, &TDataModule2::dsr_M_naplo},
    {&TDataModule2::tbl_Zaszlo, &TDataModule2::dsr_Zaszlo},
    {&TDataModule2::tbl_Noveny, &TDataModule2::dsr_Noveny},
    {&TDataModule2::tbl_Madar, &TDataModule2::dsr_Madar},
    {&TDataModule2::tbl_Csiga, &TDataModule2::dsr_Csiga},
    {&TDataModule2::tbl_Recept, &TDataModule2::dsr_Recept},
    {&TDataModule2::tbl_Recept_hv, &TDataModule2::dsr_Recept_hv},
    {&TDataModule2::tbl_Recept_hv_tmp, &TDataModule2::dsr_Recept_hv_tmp},
    {&TDataModule2::tbl_Terkep, &TDataModule2::dsr_Terkep},
}};

// TableOpenOrder with `moved` taken out and put right after Recept_hv_tmp.
QStringList withMovedAfterRecipeStaging(const QStringList &moved) {
  QStringList order = TDataModule2::TableOpenOrder();
  for (const QString &name : moved) order.removeOne(name);
  // The index is taken after the removals, so it points into the shortened list. With moved =
  // {Archfoto, M_naplo}, both leave their schema places and are inserted right after Recept_hv_tmp
  // in the given order: Archfoto, then M_naplo.
  const qsizetype at = order.indexOf(QStringLiteral("Recept_hv_tmp")) + 1;
  for (qsizetype i = 0; i < moved.size(); ++i) order.insert(at + i, moved.at(i));
  return order;
}

}  // namespace

TDataModule2::TDataModule2(QObject *parent) : QObject(parent) {
  setObjectName(QStringLiteral("DataModule2"));
  // Components must exist before wireEvents, which dereferences tbl_T_Elohely, tbl_Cimtar and
  // tbl_F_Halak.
  createComponents();
  wireEvents();
  DataModuleCreate();
}

TDataModule2::~TDataModule2() {
  // The windows the hooks reach may be gone already at the end of the program; closing
  // the tables must not call into them.
  messageHook = nullptr;
  confirmHook = nullptr;
  habitatCountHook = nullptr;
  addressCountHook = nullptr;
  fishScrollHook = nullptr;
  // The database deactivates every table still open on it before it goes.
  if (TdbDatabase1->isOpen()) TdbDatabase1->close();
  // The global is cleared only if it still names this module, so another registered instance is
  // left in place.
  if (DataModule2 == this) DataModule2 = nullptr;
}

void TDataModule2::createComponents() {
  const QList<datastore::TableDef> &schema = datastore::tableSchema();
  // Only the count is checked. Each kSlots entry is paired with the schema entry at the same
  // index, so reordering one list without the other binds members to the wrong tables.
  if (qsizetype(kSlots.size()) != schema.size())
    throw std::logic_error("TDataModule2: the components do not match the schema");

  TdbDatabase1 = new storage::Database(this);
  TdbDatabase1->setObjectName(QStringLiteral("TdbDatabase1"));

  for (qsizetype i = 0; i < schema.size(); ++i) {
    const datastore::TableDef &def = schema.at(i);
    for (const datastore::FieldDef &f : def.fields)
      if (auto form = valueForm(f)) TdbDatabase1->setValueForm(def.name, f.name, std::move(form));
    auto *table = new storage::Table(TdbDatabase1, def.name, this);
    table->setObjectName(def.component);
    table->setIndexName(def.defaultIndex);
    dbctrls::DataSource *source = dbctrls::registerDataSource(def.dataSource, table);
    this->*kSlots[size_t(i)].table = table;
    this->*kSlots[size_t(i)].dataSource = source;
    // tables_ and dataSources_ keep the schema index, which tableByName relies on when it returns
    // tables_.at(i) for the i-th schema entry.
    tables_.append(table);
    dataSources_.append(source);
  }
  // A second pass is needed because a master may appear later in the schema than its detail; every
  // data source must exist before any link is made.
  for (qsizetype i = 0; i < schema.size(); ++i) {
    const datastore::MasterLink &link = schema.at(i).master;
    if (link.source.isEmpty()) continue;
    dbctrls::DataSource *master = dataSourceByName(link.source);
    // An unknown master name is a schema error, so construction fails with logic_error rather than
    // leaving a detail unlinked.
    if (!master) throw std::logic_error("TDataModule2: unknown master data source");
    tables_.at(i)->setMasterSource(master->table(), link.fields);
  }
}

void TDataModule2::wireEvents() {
  // These five events are the only ones this module wires; no other table gets handlers here.
  tbl_T_Elohely->setBeforeDelete([this](storage::Table &t) { return tbl_T_ElohelyBeforeDelete(t); });
  tbl_T_Elohely->setAfterDelete([this](storage::Table &t) { tbl_T_ElohelyAfterDelete(t); });
  tbl_Cimtar->setBeforeDelete([this](storage::Table &t) { return tbl_CimtarBeforeDelete(t); });
  tbl_Cimtar->setAfterDelete([this](storage::Table &t) { tbl_CimtarAfterDelete(t); });
  tbl_F_Halak->setAfterScroll([this](storage::DataSet &ds) { tbl_F_HalakAfterScroll(ds); });
}

void TDataModule2::DataModuleCreate() {
  // The location is fixed at construction, so a later change of working directory does not move
  // the database.
  location_ = QDir::currentPath();
}

QStringList TDataModule2::TableOpenOrder() {
  QStringList order;
  for (const datastore::TableDef &def : datastore::tableSchema()) order << def.name;
  return order;
}

QStringList TDataModule2::closeOrder(TableSequence sequence) {
  // The main window closes and reopens in plain schema order.
  if (sequence == TableSequence::MainWindow) return TableOpenOrder();
  // Archiving closes Archfoto and M_naplo after Recept_hv_tmp, but reopens only M_naplo there (see
  // reopenOrder). Archfoto therefore reopens at its schema place.
  return withMovedAfterRecipeStaging({QStringLiteral("Archfoto"), QStringLiteral("M_naplo")});
}

QStringList TDataModule2::reopenOrder(TableSequence sequence) {
  if (sequence == TableSequence::MainWindow) return TableOpenOrder();
  return withMovedAfterRecipeStaging({QStringLiteral("M_naplo")});
}

void TDataModule2::openDatabase() {
  // A damaged file is mended into the program's own schema, never into the damaged one's; the
  // statements are written out only when a mend needs them, not at every start.
  TdbDatabase1->setRepairPlan(QStringLiteral("main"),
                              [] { return datastore::schemaPlan(datastore::DbFile::Main); });
  TdbDatabase1->setRepairPlan(datastore::logSchemaName(),
                              [] { return datastore::schemaPlan(datastore::DbFile::Log); });
  // The main file is opened from the location, and M_naplo.db is attached under the log schema
  // name; tables of the log file are addressed through that name.
  TdbDatabase1->open(location_, datastore::mainDatabaseFile(),
                     {{datastore::logSchemaName(), datastore::logDatabaseFile()}});
}

QStringList TDataModule2::recreateMissingIndexes() {
  // Works on the raw connection, so the database must already be open.
  sqlite3 *db = TdbDatabase1->handle();
  // The stored index names of each file are read once: this runs at every start.
  std::map<QString, std::optional<std::set<QByteArray>>> stored;
  // Results are cached per schema name. A schema whose index list cannot be prepared or fully
  // stepped stays nullopt in the cache, and all its tables are skipped without a second query.
  const auto storedIndexes = [&](const QString &schema) -> const std::optional<std::set<QByteArray>> & {
    auto [it, added] = stored.try_emplace(schema);
    if (!added) return it->second;
    const QByteArray list = "SELECT name FROM \"" + schema.toUtf8() + "\".sqlite_schema WHERE type = 'index'";
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, list.constData(), -1, &st, nullptr) != SQLITE_OK) return it->second;
    std::set<QByteArray> names;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
      names.emplace(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)), sqlite3_column_bytes(st, 0));
    sqlite3_finalize(st);
    if (rc == SQLITE_DONE) it->second = std::move(names);  // else the schema is unreadable
    return it->second;
  };
  QStringList created;
  for (const datastore::TableDef &t : datastore::tableSchema()) {
    const QString schema = datastore::schemaNameOf(t.file);
    const std::optional<std::set<QByteArray>> &present = storedIndexes(schema);
    if (!present) continue;
    const QStringList statements = datastore::createIndexSql(t, schema);
    // Index definitions and their statements are paired by position; the loop stops at the shorter
    // of the two lists.
    for (qsizetype i = 0; i < t.indexes.size() && i < statements.size(); ++i) {
      // Presence is judged by the stored name derived from table and index. The report below uses
      // the index's own name.
      if (present->count(datastore::storedIndexName(t, t.indexes[i]).toUtf8())) continue;
      // A failing statement is skipped silently and does not appear in the returned list.
      if (sqlite3_exec(db, statements[i].toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK)
        created << QStringLiteral("%1 (%2 tábla)").arg(t.indexes[i].name, t.name);
    }
  }
  // The database is closed and reopened only when at least one index was created, so an up-to-date
  // database is left alone.
  if (!created.isEmpty()) {
    closeDatabase();
    openDatabase();
  }
  return created;
}

void TDataModule2::closeDatabase() {
  TdbDatabase1->close();
}

void TDataModule2::ReopenAllTables(TableSequence sequence) {
  // The database is opened only when it is closed, so a holder of ClosedTables that opened it in
  // between does not open it twice.
  if (!TdbDatabase1->isOpen()) openDatabase();
  for (const QString &name : reopenOrder(sequence)) tableByName(name)->setActive(true);
}

void TDataModule2::CloseAllTables(TableSequence sequence) {
  // Only the archiving sequence clears filters, and each table is deactivated before its filter is
  // cleared.
  const bool clearFilters = sequence == TableSequence::Archiving;
  for (const QString &name : closeOrder(sequence)) {
    storage::Table *table = tableByName(name);
    table->setActive(false);
    if (clearFilters) {
      table->setFilter(QString());
      table->setFiltered(false);
    }
  }
  // The database closes only after every table in the order has been deactivated.
  closeDatabase();
}

namespace datastore {

ClosedTables::ClosedTables(TDataModule2 &dm, TableSequence sequence) : dm_(dm), sequence_(sequence) {
  // The tables close as soon as the guard is made.
  close();
}

ClosedTables::~ClosedTables() {
  // After a successful reopen(), closed_ is false and the destructor does nothing.
  if (!closed_) return;
  try {
    dm_.ReopenAllTables(sequence_);
  } catch (...) {
    // A destructor throws nothing on: the error that left the scope is the one reported.
  }
}

void ClosedTables::reopen() {
  dm_.ReopenAllTables(sequence_);
  // closed_ is cleared only after the reopen returns. If ReopenAllTables throws, the destructor
  // tries once more.
  closed_ = false;
}

void ClosedTables::close() {
  // The flag is set before the call, so a later close() that throws partway still leaves the
  // destructor to reopen. A throw from the constructor's call ends construction, and no destructor
  // runs.
  closed_ = true;
  dm_.CloseAllTables(sequence_);
}

}  // namespace datastore

void TDataModule2::ConfigEntry(const QString &key, const QString &value) {
  storage::Table &config = *tbl_Config;
  bool found = false;
  // An empty table skips the search, so the key is inserted as a new row.
  if (config.recordCount() > 0) {
    try {
      config.first();
      // Switching to index A changes the shared Config component's current index, which stays set
      // after this call.
      config.setIndexName(QStringLiteral("A"));
      found = config.findKey(key);
    } catch (const storage::StorageError &) {
      // With no hook connected, the error propagates and nothing is written. With a hook, found
      // stays false and a new row is inserted.
      if (!messageHook) throw;
      messageHook(kErrorText, kConfigCaption);
    }
  }
  // A row that already holds the value is left as it is: rewriting it would store the same
  // text at the cost of a write to disk at every start.
  if (found && config.fieldByName(QStringLiteral("B")).asString() == value) return;
  // After a successful findKey, the cursor sits on the matching row, which edit() changes in
  // place.
  if (found)
    config.edit();
  else
    config.insert();
  // The key is written on edit as well; it is the same text findKey matched.
  config.fieldByName(QStringLiteral("A")).setAsString(key);
  config.fieldByName(QStringLiteral("B")).setAsString(value);
  config.post();
}

storage::Table *TDataModule2::tableByName(const QString &tableName) const {
  const QList<datastore::TableDef> &schema = datastore::tableSchema();
  // A linear search over the schema; the index found is reused for tables_, which holds the same
  // order.
  for (qsizetype i = 0; i < schema.size(); ++i)
    if (schema.at(i).name.compare(tableName, Qt::CaseInsensitive) == 0) return tables_.at(i);
  return nullptr;
}

dbctrls::DataSource *TDataModule2::dataSourceByName(const QString &name) const {
  for (dbctrls::DataSource *source : dataSources_)
    if (source->objectName().compare(name, Qt::CaseInsensitive) == 0) return source;
  return nullptr;
}

bool TDataModule2::ConfirmBeforeDelete() {
  // With no hook connected, every delete proceeds.
  return !confirmHook || confirmHook(kConfirmDeleteQuestion, kConfirmDeleteCaption);
}

bool TDataModule2::tbl_T_ElohelyBeforeDelete(storage::Table &) {
  return ConfirmBeforeDelete();
}
bool TDataModule2::tbl_CimtarBeforeDelete(storage::Table &) {
  return ConfirmBeforeDelete();
}

void TDataModule2::tbl_T_ElohelyAfterDelete(storage::Table &table) {
  // The count is read after the delete, so removing one of 13 rows sends "12".
  if (habitatCountHook) habitatCountHook(QString::number(table.recordCount()));
}

void TDataModule2::tbl_CimtarAfterDelete(storage::Table &table) {
  if (addressCountHook) addressCountHook(QString::number(table.recordCount()));
}

void TDataModule2::tbl_F_HalakAfterScroll(storage::DataSet &) {
  // The data set argument is not used; only the hook is called.
  if (fishScrollHook) fishScrollHook();
}
