// TDataModule2: the one data module. Owns the database, the 40 table components with
// their data sources (registered by name, so that data-aware controls created earlier
// bind to them), the fixed opening and closing orders, the configuration entry and
// the table events that reach into windows (through hooks the windows connect).
#pragma once

#include "datastore/schema.h"

#include "platform/dbctrls/data_source.h"
#include "platform/storage/database.h"
#include "platform/storage/table.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// The main window's form of opening and closing the tables and the archiving's one.
enum class TableSequence { MainWindow, Archiving };

class TDataModule2 : public QObject {
  Q_OBJECT

 public:
  explicit TDataModule2(QObject *parent = nullptr);
  ~TDataModule2() override;  // closes every table and the database still open

  // Sets the database location to the current directory; opens nothing.
  void DataModuleCreate();

  // The 40 tables in the order the main window activates them.
  static QStringList TableOpenOrder();
  // Orders of the archiving: Archfoto and M_naplo closed after Recept_hv_tmp, M_naplo
  // reopened after Recept_hv_tmp.
  static QStringList closeOrder(TableSequence sequence);
  static QStringList reopenOrder(TableSequence sequence);

  // Opens the database, then activates the 40 tables one at a time.
  void ReopenAllTables(TableSequence sequence = TableSequence::MainWindow);
  // Deactivates the 40 tables one at a time, then closes the database. The archiving's
  // form also clears each table's filter text and switches its filtering off.
  void CloseAllTables(TableSequence sequence = TableSequence::MainWindow);

  void openDatabase();  // Tarkolin.db in the location, M_naplo.db attached
  void closeDatabase();
  // Creates every index the schema expects and the open database lacks (each built from its
  // table's rows); the database is opened afresh afterwards so that every component sees
  // them. Names each created index as "NEV (T_Csali tábla)". An index that cannot be created
  // (its table is missing) is left out and left to the tables' own opening to report.
  QStringList recreateMissingIndexes();
  const QString &databaseLocation() const { return location_; }

  // Finds the Config row of `key` with an exact search on index A (or inserts it) and
  // sets its value (a row that holds it already is not written again). A storage error during the search goes
  // to messageHook as "Hiba történt !!!" / "Config állomány:" and counts as not found.
  void ConfigEntry(const QString &key, const QString &value);

  // Lookups by name in any letter case; nullptr when unknown.
  storage::Table *tableByName(const QString &tableName) const;
  dbctrls::DataSource *dataSourceByName(const QString &name) const;
  // All 40 table components in TableOpenOrder.
  const QList<storage::Table *> &tables() const { return tables_; }

  // ---- table events ----------------------------------------------------------------
  // ConfirmBeforeDelete; false abandons the delete.
  bool tbl_T_ElohelyBeforeDelete(storage::Table &table);
  bool tbl_CimtarBeforeDelete(storage::Table &table);
  void tbl_T_ElohelyAfterDelete(storage::Table &table);
  void tbl_CimtarAfterDelete(storage::Table &table);
  void tbl_F_HalakAfterScroll(storage::DataSet &dataSet);

  static const QString kConfirmDeleteQuestion;  // "Biztosan törölhető ?"
  static const QString kConfirmDeleteCaption;   // "Törlés jóváhagyás:"
  static const QString kErrorText;              // "Hiba történt !!!"
  static const QString kConfigCaption;          // "Config állomány:"

  // ---- hooks the windows connect -----------------------------------------------------
  // An OK message box (text, caption). Unconnected: the storage error is rethrown.
  std::function<void(const QString &text, const QString &caption)> messageHook;
  // A Yes/No question (text, caption); true for Yes. Unconnected: the delete proceeds.
  std::function<bool(const QString &question, const QString &caption)> confirmHook;
  // Form6.Label2 and Form127.Label2: the record count after a delete, as decimal text.
  std::function<void(const QString &countText)> habitatCountHook;
  std::function<void(const QString &countText)> addressCountHook;
  // ShowCatchThumbnail on the catch browse and catch delete windows while they show.
  std::function<void()> fishScrollHook;

  // ---- components ----------------------------------------------------------------------
  storage::Database *TdbDatabase1 = nullptr;

  storage::Table *tbl_T_Elohely = nullptr;
  storage::Table *tbl_T_Hal = nullptr;
  storage::Table *tbl_Hal_Eloh = nullptr;
  storage::Table *tbl_T_Hal_eloh_Tmp = nullptr;
  storage::Table *tbl_T_Hmodszer = nullptr;
  storage::Table *tbl_T_Horgaszhely = nullptr;
  storage::Table *tbl_T_Csali = nullptr;
  storage::Table *tbl_T_Eanyag = nullptr;
  storage::Table *tbl_T_Felsz = nullptr;
  storage::Table *tbl_T_Holdf = nullptr;
  storage::Table *tbl_T_Holdfk = nullptr;
  storage::Table *tbl_Config = nullptr;
  storage::Table *tbl_F = nullptr;
  storage::Table *tbl_F_Hmodsz = nullptr;
  storage::Table *tbl_F_Felsz = nullptr;
  storage::Table *tbl_F_Eanyag = nullptr;
  storage::Table *tbl_F_Csali = nullptr;
  storage::Table *tbl_F_Halak = nullptr;
  storage::Table *tbl_F_halak_ossz = nullptr;
  storage::Table *tbl_F_halak_ossz_tmp = nullptr;
  storage::Table *tbl_Stat_tmp = nullptr;
  storage::Table *tbl_Archfoto = nullptr;
  storage::Table *tbl_F_Hmodsz_tmp = nullptr;
  storage::Table *tbl_F_Felsz_tmp = nullptr;
  storage::Table *tbl_F_Eanyag_tmp = nullptr;
  storage::Table *tbl_F_Csali_tmp = nullptr;
  storage::Table *tbl_F_Halak_tmp = nullptr;
  storage::Table *tbl_Cimtar = nullptr;
  storage::Table *tbl_Cimtar_tmp = nullptr;
  storage::Table *tbl_T_Ctip = nullptr;
  storage::Table *tbl_T_Irsz = nullptr;
  storage::Table *tbl_M_naplo = nullptr;
  storage::Table *tbl_Zaszlo = nullptr;
  storage::Table *tbl_Noveny = nullptr;
  storage::Table *tbl_Madar = nullptr;
  storage::Table *tbl_Csiga = nullptr;
  storage::Table *tbl_Recept = nullptr;
  storage::Table *tbl_Recept_hv = nullptr;
  storage::Table *tbl_Recept_hv_tmp = nullptr;
  storage::Table *tbl_Terkep = nullptr;

  dbctrls::DataSource *dsr_T_Elohely = nullptr;
  dbctrls::DataSource *dsr_T_Hal = nullptr;
  dbctrls::DataSource *dsr_Hal_Eloh = nullptr;
  dbctrls::DataSource *dsr_T_Hal_eloh_Tmp = nullptr;
  dbctrls::DataSource *dsr_T_Hmodszer = nullptr;
  dbctrls::DataSource *dsr_T_Horgaszhely = nullptr;
  dbctrls::DataSource *dsr_T_Csali = nullptr;
  dbctrls::DataSource *dsr_T_Eanyag = nullptr;
  dbctrls::DataSource *dsr_T_Felsz = nullptr;
  dbctrls::DataSource *dsr_T_Holdf = nullptr;
  dbctrls::DataSource *dsr_T_Holdfk = nullptr;
  dbctrls::DataSource *dsr_Config = nullptr;
  dbctrls::DataSource *dsr_F = nullptr;
  dbctrls::DataSource *dsr_F_Hmodsz = nullptr;
  dbctrls::DataSource *dsr_F_Felsz = nullptr;
  dbctrls::DataSource *dsr_F_Eanyag = nullptr;
  dbctrls::DataSource *dsr_F_Csali = nullptr;
  dbctrls::DataSource *dsr_F_Halak = nullptr;
  dbctrls::DataSource *dsr_F_halak_ossz = nullptr;
  dbctrls::DataSource *dsr_F_halak_ossz_tmp = nullptr;
  dbctrls::DataSource *dsr_Stat_tmp = nullptr;
  dbctrls::DataSource *dsr_Archfoto = nullptr;
  dbctrls::DataSource *dsr_F_Hmodsz_tmp = nullptr;
  dbctrls::DataSource *dsr_F_Felsz_tmp = nullptr;
  dbctrls::DataSource *dsr_F_Eanyag_tmp = nullptr;
  dbctrls::DataSource *dsr_F_Csali_tmp = nullptr;
  dbctrls::DataSource *dsr_F_Halak_tmp = nullptr;
  dbctrls::DataSource *dsr_Cimtar = nullptr;
  dbctrls::DataSource *dsr_Cimtar_tmp = nullptr;
  dbctrls::DataSource *dsr_T_Ctip = nullptr;
  dbctrls::DataSource *dsr_T_Irsz = nullptr;
  dbctrls::DataSource *dsr_M_naplo = nullptr;
  dbctrls::DataSource *dsr_Zaszlo = nullptr;
  dbctrls::DataSource *dsr_Noveny = nullptr;
  dbctrls::DataSource *dsr_Madar = nullptr;
  dbctrls::DataSource *dsr_Csiga = nullptr;
  dbctrls::DataSource *dsr_Recept = nullptr;
  dbctrls::DataSource *dsr_Recept_hv = nullptr;
  dbctrls::DataSource *dsr_Recept_hv_tmp = nullptr;
  dbctrls::DataSource *dsr_Terkep = nullptr;

 private:
  void createComponents();
  void wireEvents();
  bool ConfirmBeforeDelete();

  QString location_;
  QList<storage::Table *> tables_;
  QList<dbctrls::DataSource *> dataSources_;
};

// The one instance, created by the program's creation order.
extern TDataModule2 *DataModule2;

namespace datastore {

// Every table closed, with the database, for the guard's lifetime: the tables close when it
// is made and open again when it ends, on every way out of the scope, an exception's
// included. In between the holder may open them (to show a message over live data, or to
// try a database just put in place) and close them again.
class ClosedTables {
 public:
  ClosedTables(TDataModule2 &dm, TableSequence sequence);
  // Opens the tables if they are still closed; an error here is not thrown on.
  ~ClosedTables();
  ClosedTables(const ClosedTables &) = delete;
  ClosedTables &operator=(const ClosedTables &) = delete;

  // ReopenAllTables, whatever state the tables are in; throws what it throws.
  void reopen();
  // CloseAllTables again.
  void close();

 private:
  TDataModule2 &dm_;
  TableSequence sequence_;
  bool closed_ = false;
};

}  // namespace datastore
