// The data module on fresh database files: components, orders, master links, the
// configuration entry and the table events.
#include "datastore/data_module.h"
#include "program_folder.h"
#include "qstring_print.h"

#include "platform/storage/collation.h"
#include "platform/storage/storage_error.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>

#include <memory>
#include <utility>

namespace {

using Values = std::initializer_list<std::pair<const char *, QString>>;

// Starts a new row, sets each named field from its string and posts it; an empty list posts a row
// holding only what the table fills in itself, such as a master link.
void insertRow(storage::Table &t, Values values) {
  t.insert();
  for (const auto &[field, value] : values) t.fieldByName(field).setAsString(value);
  t.post();
}

QString text(storage::Table &t, const char *field) {
  return t.fieldByName(field).asString();
}

// Each test gets a fresh module over the database files of its own program folder, built in SetUp
// so the folder exists first.
class DataModuleTest : public ::testing::Test {
 protected:
  void SetUp() override { module = std::make_unique<TDataModule2>(); }
  void open() { module->ReopenAllTables(); }

  // Records the order in which the tables go active or inactive.
  QStringList *recordActivation() {
    // The table itself is the connection's context, so the connection ends with that table; both
    // activation and deactivation append its name, so closing and opening are recorded alike.
    for (storage::Table *t : module->tables())
      QObject::connect(t, &storage::DataSet::activeChanged, t,
                       [this, t](bool) { activations.append(t->tableName()); });
    return &activations;
  }

  QStringList activations;  // outlives the module, whose closing still reports
  // Declared before module, so the module is destroyed while its folder still exists.
  ProgramFolder folder;
  std::unique_ptr<TDataModule2> module;
};

// For each of the 40 members: its table name, its component name from the schema, its data source
// found by child lookup, by the module and by the global lookup the controls use, and that nothing
// is active yet.
TEST_F(DataModuleTest, NamedComponentsAreTheSchemaTables) {
  TDataModule2 &m = *module;
  const QList<std::pair<storage::Table *, const char *>> members = {
      {m.tbl_T_Elohely, "T_Elohely"},
      {m.tbl_T_Hal, "T_Hal"},
      {m.tbl_Hal_Eloh, "T_Hal_Eloh"},
      {m.tbl_T_Hal_eloh_Tmp, "T_Hal_Eloh_Tmp"},
      {m.tbl_T_Hmodszer, "T_Hmodszer"},
      {m.tbl_T_Horgaszhely, "T_Horgaszhely"},
      {m.tbl_T_Csali, "T_Csali"},
      {m.tbl_T_Eanyag, "T_Eanyag"},
      {m.tbl_T_Felsz, "T_Felsz"},
      {m.tbl_T_Holdf, "T_Holdf"},
      {m.tbl_T_Holdfk, "T_Holdfk"},
      {m.tbl_Config, "Config"},
      {m.tbl_F, "Fogas"},
      {m.tbl_F_Hmodsz, "Fogas_hmodsz"},
      {m.tbl_F_Felsz, "Fogas_felsz"},
      {m.tbl_F_Eanyag, "Fogas_eanyag"},
      {m.tbl_F_Csali, "Fogas_csali"},
      {m.tbl_F_Halak, "Fogas_halak"},
      {m.tbl_F_halak_ossz, "Fogas_halak_ossz"},
      {m.tbl_F_halak_ossz_tmp, "Fogas_halak_ossz_tmp"},
      {m.tbl_Stat_tmp, "Stat_tmp"},
      {m.tbl_Archfoto, "Archfoto"},
      {m.tbl_F_Hmodsz_tmp, "Fogas_hmodsz_tmp"},
      {m.tbl_F_Felsz_tmp, "Fogas_felsz_tmp"},
      {m.tbl_F_Eanyag_tmp, "Fogas_eanyag_tmp"},
      {m.tbl_F_Csali_tmp, "Fogas_csali_tmp"},
      {m.tbl_F_Halak_tmp, "Fogas_halak_tmp"},
      {m.tbl_Cimtar, "Cimtar"},
      {m.tbl_Cimtar_tmp, "Cimtar_Tmp"},
      {m.tbl_T_Ctip, "T_Ctip"},
      {m.tbl_T_Irsz, "Irsz"},
      {m.tbl_M_naplo, "M_naplo"},
      {m.tbl_Zaszlo, "Zaszlo"},
      {m.tbl_Noveny, "Noveny"},
      {m.tbl_Madar, "Madar"},
      {m.tbl_Csiga, "Csiga"},
      {m.tbl_Recept, "Recept"},
      {m.tbl_Recept_hv, "Recept_hv"},
      {m.tbl_Recept_hv_tmp, "Recept_hv_tmp"},
      {m.tbl_Terkep, "Terk_Telep"},
  };
  // The count keeps the list from silently dropping a member.
  ASSERT_EQ(members.size(), 40);
  for (const auto &[table, name] : members) {
    ASSERT_NE(table, nullptr) << name;
    EXPECT_EQ(table->tableName(), name);
    const datastore::TableDef *def = datastore::findTable(name);
    EXPECT_EQ(table->objectName(), def->component);
    EXPECT_EQ(m.findChild<storage::Table *>(def->component), table);
    auto *source = m.findChild<dbctrls::DataSource *>(def->dataSource);
    ASSERT_NE(source, nullptr) << name;
    EXPECT_EQ(source->table(), table);
    EXPECT_EQ(source, m.dataSourceByName(def->dataSource));
    EXPECT_EQ(dbctrls::findDataSource(def->dataSource), source);  // where the controls look
    EXPECT_FALSE(table->isActive());
  }
  EXPECT_EQ(m.dsr_F->table(), m.tbl_F);
  EXPECT_EQ(m.dsr_Terkep->table(), m.tbl_Terkep);
  EXPECT_EQ(m.dsr_T_Hal_eloh_Tmp->table(), m.tbl_T_Hal_eloh_Tmp);
  EXPECT_EQ(m.TdbDatabase1->objectName(), "TdbDatabase1");
  // Lookup by table name ignores letter case: "t_hal" reaches T_Hal.
  EXPECT_EQ(m.tableByName("t_hal"), m.tbl_T_Hal);
}

TEST_F(DataModuleTest, CreationSetsTheLocationAndOpensNothing) {
  EXPECT_EQ(module->databaseLocation(), QDir::currentPath());
  EXPECT_EQ(QDir(module->databaseLocation()).canonicalPath(), QDir(folder.path()).canonicalPath());
  EXPECT_FALSE(module->TdbDatabase1->isOpen());
}

TEST_F(DataModuleTest, MainWindowOrderOpensAndClosesInTableOpenOrderAndKeepsFilters) {
  recordActivation();
  open();
  EXPECT_EQ(activations, TDataModule2::TableOpenOrder());
  EXPECT_TRUE(module->TdbDatabase1->isOpen());
  for (const datastore::TableDef &def : datastore::tableSchema()) {
    storage::Table *t = module->tableByName(def.name);
    EXPECT_TRUE(t->isActive()) << def.name.toStdString();
    // Index names are compared without regard to letter case.
    EXPECT_EQ(t->indexName().compare(def.defaultIndex, Qt::CaseInsensitive), 0) << def.name.toStdString();
  }
  // Index names reach the same index in any letter case ("Nev" is set on Madar).
  module->tbl_Madar->setIndexName("lnev");
  EXPECT_EQ(module->tbl_Madar->indexFieldNames(), QStringList{"LNEV"});

  module->tbl_T_Hal->setFilter("NEV = 'Ponty'");
  module->tbl_T_Hal->setFiltered(true);
  activations.clear();
  // The plain closing keeps each table's filter text and flag; the archiving order below clears
  // them.
  module->CloseAllTables();
  EXPECT_EQ(activations, TDataModule2::TableOpenOrder());
  EXPECT_FALSE(module->TdbDatabase1->isOpen());
  EXPECT_EQ(module->tbl_T_Hal->filter(), "NEV = 'Ponty'");
  EXPECT_TRUE(module->tbl_T_Hal->filtered());
}

TEST_F(DataModuleTest, ArchivingOrderMovesTheLogAndClearsFilters) {
  open();
  module->tbl_F->setFilter("DAT >= '2024.01.01'");
  module->tbl_F->setFiltered(true);
  module->tbl_Archfoto->setFilter("FILE = 'x'");
  // Recorded only after opening, so the list holds just the archiving close.
  recordActivation();

  module->CloseAllTables(TableSequence::Archiving);
  const QStringList closed = activations;
  ASSERT_EQ(closed.size(), 40);
  // mid(35) is the last five of the 40 names; Archfoto and M_naplo close near the end.
  EXPECT_EQ(closed.mid(35), (QStringList{"Recept_hv", "Recept_hv_tmp", "Archfoto", "M_naplo", "Terk_Telep"}));
  EXPECT_EQ(closed.indexOf("Fogas_hmodsz_tmp"), closed.indexOf("Stat_tmp") + 1);
  EXPECT_EQ(closed.indexOf("Zaszlo"), closed.indexOf("Irsz") + 1);
  EXPECT_FALSE(module->TdbDatabase1->isOpen());
  // Every filter is cleared, Archfoto's too, whose filter was set but never switched on.
  for (storage::Table *t : module->tables()) {
    EXPECT_TRUE(t->filter().isEmpty()) << t->tableName().toStdString();
    EXPECT_FALSE(t->filtered()) << t->tableName().toStdString();
  }

  activations.clear();
  module->ReopenAllTables(TableSequence::Archiving);
  ASSERT_EQ(activations.size(), 40);
  // Reopening in the archiving order differs from its closing: Recept is among the last five, and
  // Archfoto comes just before Fogas_hmodsz_tmp.
  EXPECT_EQ(activations.mid(35),
            (QStringList{"Recept", "Recept_hv", "Recept_hv_tmp", "M_naplo", "Terk_Telep"}));
  EXPECT_EQ(activations.indexOf("Fogas_hmodsz_tmp"), activations.indexOf("Archfoto") + 1);
  EXPECT_EQ(activations.indexOf("Zaszlo"), activations.indexOf("Irsz") + 1);
  EXPECT_EQ(TDataModule2::closeOrder(TableSequence::Archiving).size(), 40);
}

// The tables stay down for the guard's lifetime and come up again however its scope is left,
// an exception's way included; brought up by hand, they are not brought up a second time.
TEST_F(DataModuleTest, ClosedTablesComeUpAgainHoweverTheScopeIsLeft) {
  open();
  recordActivation();
  const QStringList closeOrder = TDataModule2::closeOrder(TableSequence::Archiving);
  const QStringList reopenOrder = TDataModule2::reopenOrder(TableSequence::Archiving);
  {
    // Constructing the guard closes the tables in the archiving close order and closes the
    // database.
    datastore::ClosedTables tables(*module, TableSequence::Archiving);
    EXPECT_EQ(activations, closeOrder);
    EXPECT_FALSE(module->TdbDatabase1->isOpen());
    activations.clear();
    tables.reopen();
    EXPECT_EQ(activations, reopenOrder);
    activations.clear();
  }
  EXPECT_TRUE(activations.isEmpty());

  struct Stop {};
  try {
    datastore::ClosedTables tables(*module, TableSequence::Archiving);
    tables.reopen();
    activations.clear();
    // Closed again by hand, the guard is back to having tables down, so the unwinding from the
    // throw reopens them once, in the reopen order.
    tables.close();
    EXPECT_EQ(activations, closeOrder);
    activations.clear();
    throw Stop{};
  } catch (const Stop &) {
  }
  // Proves the destructor reopened during exception unwinding.
  EXPECT_EQ(activations, reopenOrder);
  EXPECT_TRUE(module->TdbDatabase1->isOpen());
  for (storage::Table *t : module->tables()) EXPECT_TRUE(t->isActive()) << t->tableName().toStdString();
}

TEST_F(DataModuleTest, HabitatLinksFollowTheFish) {
  open();
  TDataModule2 &m = *module;
  insertRow(*m.tbl_T_Hal, {{"NEV", "Ponty"}});
  insertRow(*m.tbl_T_Hal, {{"NEV", "Csuka"}});
  ASSERT_TRUE(m.tbl_T_Hal->findKey("Ponty"));
  // The new link row takes HALN from the fish the master stands on, here Ponty.
  insertRow(*m.tbl_Hal_Eloh, {{"ELOHELY", "Tó"}});  // the link takes the fish's name
  insertRow(*m.tbl_Hal_Eloh, {{"ELOHELY", "Folyó"}});
  EXPECT_EQ(text(*m.tbl_Hal_Eloh, "HALN"), "Ponty");

  // Key search ignores letter case: "csuka" finds Csuka, whose links are empty.
  ASSERT_TRUE(m.tbl_T_Hal->findKey("csuka"));
  EXPECT_EQ(m.tbl_Hal_Eloh->recordCount(), 0);
  insertRow(*m.tbl_Hal_Eloh, {{"ELOHELY", "Patak"}});
  EXPECT_EQ(m.tbl_Hal_Eloh->recordCount(), 1);

  ASSERT_TRUE(m.tbl_T_Hal->findKey("Ponty"));
  // Back on Ponty, its two links show again and the one for Csuka is hidden.
  EXPECT_EQ(m.tbl_Hal_Eloh->recordCount(), 2);
  for (m.tbl_Hal_Eloh->first(); !m.tbl_Hal_Eloh->eof(); m.tbl_Hal_Eloh->next())
    EXPECT_EQ(text(*m.tbl_Hal_Eloh, "HALN"), "Ponty");
}

TEST_F(DataModuleTest, TheSixCatchDetailsFollowTheTrip) {
  open();
  TDataModule2 &m = *module;
  const QString trip1 = "2024.05.01 - 06:00 - 10:00", trip2 = "2024.05.02 - 07:00 - 09:30";
  insertRow(*m.tbl_F, {{"DATTOLIG", trip1}, {"DAT", "2024.05.01"}});
  insertRow(*m.tbl_F, {{"DATTOLIG", trip2}, {"DAT", "2024.05.02"}});
  const QList<storage::Table *> details = {m.tbl_F_Hmodsz, m.tbl_F_Felsz, m.tbl_F_Eanyag,
                                           m.tbl_F_Csali,  m.tbl_F_Halak, m.tbl_F_halak_ossz};

  ASSERT_TRUE(m.tbl_F->findKey(trip1));
  // Two rows per detail for trip1; each gets DATTOLIG from the current trip without it being set.
  for (storage::Table *d : details) {
    d->insert();  // DATTOLIG comes from the trip
    d->post();
    d->insert();
    d->post();
    EXPECT_EQ(text(*d, "DATTOLIG"), trip1) << d->tableName().toStdString();
  }
  ASSERT_TRUE(m.tbl_F->findKey(trip2));
  for (storage::Table *d : details) {
    // On trip2 every detail starts empty; one row is added to each.
    EXPECT_EQ(d->recordCount(), 0) << d->tableName().toStdString();
    insertRow(*d, {});
  }
  m.tbl_F->first();
  EXPECT_EQ(text(*m.tbl_F, "DATTOLIG"), trip1);
  // The test expects trip1 first: two rows per detail, then one on trip2.
  for (storage::Table *d : details) EXPECT_EQ(d->recordCount(), 2) << d->tableName().toStdString();
  m.tbl_F->next();
  for (storage::Table *d : details) {
    EXPECT_EQ(d->recordCount(), 1) << d->tableName().toStdString();
    EXPECT_EQ(text(*d, "DATTOLIG"), trip2) << d->tableName().toStdString();
  }
  // The staging twins have no master: they see every row.
  insertRow(*m.tbl_F_Halak_tmp, {{"DATTOLIG", trip1}});
  insertRow(*m.tbl_F_Halak_tmp, {{"DATTOLIG", trip2}});
  EXPECT_EQ(m.tbl_F_Halak_tmp->recordCount(), 2);
}

TEST_F(DataModuleTest, IngredientsFollowTheRecipe) {
  open();
  TDataModule2 &m = *module;
  insertRow(*m.tbl_Recept, {{"NEV", "Halászlé"}});
  insertRow(*m.tbl_Recept_hv, {{"HV_NEV", "Ponty"}});
  insertRow(*m.tbl_Recept_hv, {{"HV_NEV", "Paprika"}});
  // Inserting the second recipe moves the master onto it, so no ingredients show.
  insertRow(*m.tbl_Recept, {{"NEV", "Rántott harcsa"}});
  EXPECT_EQ(m.tbl_Recept_hv->recordCount(), 0);
  // Uppercase with accents, "HALÁSZLÉ", still finds "Halászlé"; its two ingredients show, and
  // their NEV was filled from the recipe.
  ASSERT_TRUE(m.tbl_Recept->findKey("HALÁSZLÉ"));
  EXPECT_EQ(m.tbl_Recept_hv->recordCount(), 2);
  EXPECT_EQ(text(*m.tbl_Recept_hv, "NEV"), "Halászlé");
}

TEST_F(DataModuleTest, ConfigEntryIsInsertedOnceAndRewritten) {
  open();
  TDataModule2 &m = *module;
  // The first call inserts the row A=PRDIR, B=/opt/a.
  m.ConfigEntry("PRDIR", "/opt/a");
  ASSERT_EQ(m.tbl_Config->recordCount(), 1);
  EXPECT_EQ(text(*m.tbl_Config, "A"), "PRDIR");
  EXPECT_EQ(text(*m.tbl_Config, "B"), "/opt/a");

  insertRow(*m.tbl_Config, {{"A", "MASIK"}, {"B", "x"}});
  // The cursor stands on MASIK, so ConfigEntry must find the PRDIR row itself rather than rewrite
  // the current one; the count stays 2.
  m.tbl_Config->last();
  m.ConfigEntry("PRDIR", "/opt/b");
  EXPECT_EQ(m.tbl_Config->recordCount(), 2);
  ASSERT_TRUE(m.tbl_Config->findKey("PRDIR"));
  EXPECT_EQ(text(*m.tbl_Config, "B"), "/opt/b");
  ASSERT_TRUE(m.tbl_Config->findKey("MASIK"));
  EXPECT_EQ(text(*m.tbl_Config, "B"), "x");

  // Survives a restart of the tables.
  m.CloseAllTables();
  // Reading back after a full close shows the value was written to the file.
  m.ReopenAllTables();
  ASSERT_TRUE(m.tbl_Config->findKey("PRDIR"));
  EXPECT_EQ(text(*m.tbl_Config, "B"), "/opt/b");
}

TEST_F(DataModuleTest, ConfigEntryThatHoldsTheValueIsNotWrittenAgain) {
  open();
  TDataModule2 &m = *module;
  m.ConfigEntry("PRDIR", "/opt/a");
  sqlite3 *db = m.TdbDatabase1->handle();
  // sqlite3_total_changes counts the rows changed on this connection, so an unchanged count proves
  // no write.
  const int written = sqlite3_total_changes(db);

  m.ConfigEntry("PRDIR", "/opt/a");
  EXPECT_EQ(sqlite3_total_changes(db), written);
  ASSERT_EQ(m.tbl_Config->recordCount(), 1);
  EXPECT_EQ(text(*m.tbl_Config, "B"), "/opt/a");

  // A value that differs only in letter case is another folder: written.
  m.ConfigEntry("PRDIR", "/OPT/a");
  // One row changed: the values are compared with letter case kept.
  EXPECT_EQ(sqlite3_total_changes(db), written + 1);
  ASSERT_TRUE(m.tbl_Config->findKey("PRDIR"));
  EXPECT_EQ(text(*m.tbl_Config, "B"), "/OPT/a");
}

TEST_F(DataModuleTest, ConfigSearchErrorIsReportedAndCountsAsNotFound) {
  open();
  TDataModule2 &m = *module;
  m.ConfigEntry("PRDIR", "/opt/a");
  sqlite3 *db = m.TdbDatabase1->handle();
  // Without its collation no text key can be searched.
  auto breakSearches = [db] {
    // A null compare function removes the "HU" collation from the connection, so searches over
    // collated keys fail.
    sqlite3_create_collation_v2(db, "HU", SQLITE_UTF8, nullptr, nullptr, nullptr);
  };

  breakSearches();
  // With no message hook the failure leaves as a StorageError; the collation is registered again
  // so the next step starts sound.
  EXPECT_THROW(m.ConfigEntry("PRDIR", "/opt/b"), storage::StorageError);  // no message seam connected
  storage::registerHungarianCollation(db);

  QStringList shown;
  // The hook brings the collation back, so the insert after the failed search can go through.
  m.messageHook = [&](const QString &text, const QString &caption) {
    shown << text + "|" + caption;
    storage::registerHungarianCollation(db);
  };
  breakSearches();
  m.ConfigEntry("PRDIR", "/opt/c");
  EXPECT_EQ(shown, QStringList{"Hiba történt !!!|Config állomány:"});
  // Not found: a second PRDIR row holds the new folder.
  EXPECT_EQ(m.tbl_Config->recordCount(), 2);
  QStringList values;
  for (m.tbl_Config->first(); !m.tbl_Config->eof(); m.tbl_Config->next()) values << text(*m.tbl_Config, "B");
  values.sort();
  EXPECT_EQ(values, (QStringList{"/opt/a", "/opt/c"}));
  // Cleared so the module, destroyed after this test body, keeps no callback to locals that are
  // gone.
  m.messageHook = nullptr;
}

TEST_F(DataModuleTest, BeforeDeleteAsksAndAfterDeleteReportsTheCount) {
  open();
  TDataModule2 &m = *module;
  struct Case {
    storage::Table *table;
    // A pointer to the hook member, so one loop sets whichever count hook belongs to the table.
    std::function<void(const QString &)> TDataModule2::*countHook;
  };
  for (const Case &c : {Case{m.tbl_T_Elohely, &TDataModule2::habitatCountHook},
                        Case{m.tbl_Cimtar, &TDataModule2::addressCountHook}}) {
    SCOPED_TRACE(c.table->tableName().toStdString());
    for (const char *name : {"Alfa", "Béta", "Gamma"}) insertRow(*c.table, {{"NEV", name}});
    QStringList asked, counts;
    bool answer = false;
    m.confirmHook = [&](const QString &q, const QString &caption) {
      asked << q + "|" + caption;
      return answer;
    };
    m.*c.countHook = [&](const QString &count) { counts << count; };

    c.table->first();
    // The confirm hook answers false, so the row stays and no count is reported.
    c.table->deleteRecord();  // answered No
    EXPECT_EQ(asked, QStringList{"Biztosan törölhető ?|Törlés jóváhagyás:"});
    EXPECT_EQ(c.table->recordCount(), 3);
    EXPECT_TRUE(counts.isEmpty());

    answer = true;
    // Answered yes: the row goes and the count hook gets the remaining count as text, 3 - 1 = "2".
    c.table->deleteRecord();
    EXPECT_EQ(c.table->recordCount(), 2);
    EXPECT_EQ(counts, QStringList{"2"});

    asked.clear();
    // Emptying the whole table asks nothing.
    c.table->emptyTable();  // a whole-table empty asks nothing
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(c.table->recordCount(), 0);
  }
  // Other tables have no confirmation.
  insertRow(*m.tbl_T_Ctip, {{"CIMTTIP", "Bolt"}});
  bool askedOther = false;
  // The assignment yields true, so if it were asked the delete would go ahead; the flag alone
  // shows whether it was asked.
  m.confirmHook = [&](const QString &, const QString &) { return askedOther = true; };
  m.tbl_T_Ctip->deleteRecord();
  EXPECT_FALSE(askedOther);
}

TEST_F(DataModuleTest, FishRowsReportEveryMoveAlsoOfTheirTrip) {
  open();
  TDataModule2 &m = *module;
  int moves = 0;
  m.fishScrollHook = [&] { ++moves; };
  insertRow(*m.tbl_F, {{"DATTOLIG", "2024.05.01 - 06:00 - 10:00"}});
  insertRow(*m.tbl_F, {{"DATTOLIG", "2024.05.02 - 06:00 - 10:00"}});
  m.tbl_F->first();
  insertRow(*m.tbl_F_Halak, {{"HAL", "Ponty"}});
  insertRow(*m.tbl_F_Halak, {{"HAL", "Csuka"}});
  m.tbl_F_Halak->first();

  moves = 0;
  m.tbl_F_Halak->next();
  // A move among the fish rows is reported at least once.
  EXPECT_GE(moves, 1);
  moves = 0;
  // Moving the trip also counts, since its fish rows move with it.
  m.tbl_F->next();  // the trip moves, the fish rows follow
  EXPECT_GE(moves, 1);
  moves = 0;
  m.tbl_T_Hal->first();
  m.tbl_F_Hmodsz->first();
  // Moves of unrelated tables, even another detail of the trip, report nothing.
  EXPECT_EQ(moves, 0);

  // Closing at the end of the program reaches no window.
  module.reset();
  EXPECT_EQ(moves, 0);
}

TEST(DataModuleFiles, MissingDatabaseFilesAreAStorageError) {
  {
    // Going by the test's name, a folder built with false holds none of the database files, so
    // opening throws.
    ProgramFolder empty(false);
    TDataModule2 module;
    EXPECT_THROW(module.ReopenAllTables(), storage::StorageError);
  }
  {
    ProgramFolder folder;
    // One missing file is enough for opening to throw a StorageError.
    ASSERT_TRUE(QFile::remove(folder.file("M_naplo.db")));
    TDataModule2 module;
    EXPECT_THROW(module.ReopenAllTables(), storage::StorageError);
    EXPECT_FALSE(QFile::exists(folder.file("M_naplo.db")));  // never created by the program
  }
}

}  // namespace
