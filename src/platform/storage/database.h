// A database in one folder: a main file and any number of attached files on one SQLite
// connection. Tables are found by name in any of them. The layer never creates a file
// while opening; a missing or damaged file is a StorageError.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

struct sqlite3;

namespace storage {

class DataSet;
class Transaction;
struct FileRepair;
struct TableSchema;
struct ValueForm;

struct AttachedFile {
  QString schema;    // the name it is attached under, e.g. "naplo"
  QString fileName;  // relative to the folder, e.g. "M_naplo.db"
};

class Database : public QObject {
  Q_OBJECT

 public:
  explicit Database(QObject *parent = nullptr);
  ~Database() override;  // deactivates every data set still open on it

  // Opens <folder>/<mainFile> read-write and attaches the others. Registers the HU
  // collation, turns off the double-quoted string fallback, journal_mode=DELETE. A file
  // made with another version of the HU order is re-indexed before anything reads it.
  void open(const QString &folder, const QString &mainFile, const std::vector<AttachedFile> &attached = {});
  // Deactivates every data set on this database, then closes the connection, so the
  // files can be copied or replaced.
  void close();
  bool isOpen() const;
  const QString &folder() const { return folder_; }

  // The raw connection, for the installation builder and benchmarks (null when closed).
  sqlite3 *handle() const;

  // Creates a new database file and runs the given statements in one transaction (the
  // installation builder's and the tests' way to make files). Fails when it exists.
  static void createFile(const QString &path, const QStringList &statements);
  // Copies a damaged database file beside itself before anything mends it, as
  // "<name>_serult.<suffix>" (numbered when that is taken), its write-ahead log and that log's
  // index with it under the copy's name; the path of the copy, or empty when none could be made
  // (then error, when given, holds the errno of the failure: ENOSPC for a full disk).
  static QString keepDamagedCopy(const QString &path, int *error = nullptr);
  // What the part of a copy being made is called while it is written, after the copy's name;
  // one a crash left behind holds nothing the damaged file does not.
  static QString damagedCopyPartSuffix() { return QStringLiteral(".resz"); }
  // True when SQLite finds the file damaged (its pages do not read as a sound database, or its
  // header gives a page count that SQLite believes and that leaves pages of the file out); a
  // file that is only locked, missing or unreadable is not.
  static bool fileIsDamaged(const QString &path);
  // The names of the tables a file's list of tables holds, or nothing when that list does not
  // read whole.
  static std::optional<QStringList> tablesOfFile(const QString &path);
  // The program's own schema for the file attached as `schema` (its CREATE TABLE and CREATE
  // INDEX statements): a mend of that file builds it anew from these, never from the damaged
  // file's own. Kept over a close; built only when a mend needs it.
  void setRepairPlan(const QString &schema, std::function<QStringList()> plan);
  void setRepairPlan(const QString &schema, const QStringList &planSql);
  // What the mends of this run did beyond any one table: the copy each kept and the rows it
  // could give to no table; taken once.
  struct MendNote {
    QString damagedCopy;
    int unplacedRows = 0;
    int uncertainRows = 0;  // rows that may have been deleted, left in the copy
  };
  std::vector<MendNote> takeMendNotes();
  // Mends the damaged file attached as `schema` (see repairDatabaseFile): every component is
  // closed, the file replaced by its mended copy, the files opened again and the components
  // that were open opened again. What the repair did to each table waits for that table's
  // repairTable. Throws StorageError (also when no plan was given for it); the files are open
  // again either way.
  void mendFile(const QString &schema);
  // Where a mend's work on the file runs (the reading of the damaged copy and the writing of the
  // mended file, which use no connection of this database): the runner is given the file's name
  // and the work, runs it (on a thread of its own under a window that says so, say) and throws
  // what it threw. Unset, the work runs in place.
  using MendRunner = std::function<void(const QString &fileName, const std::function<void()> &work)>;
  void setMendRunner(MendRunner runner) { mendRunner_ = std::move(runner); }
  // A run of repairs starts: what an earlier run left (reports not asked for, a mend that
  // failed) is forgotten, so that a damaged file is mended (and copied) once per run.
  void startRepairRun();
  // Hands what a repair of the file attached as `schema` did over to the tables' repairTable
  // calls (the start mends a file before it can open it).
  void keepRepairReports(const QString &schema, const FileRepair &repair);

  bool inTransaction() const;

  // The one form the values of a text field keep (see ValueForm): every filter on the
  // table compares the field's values in it. Kept over closing and opening.
  void setValueForm(const QString &table, const QString &field, std::shared_ptr<const ValueForm> form);

  // Told the rows done and in all while an opening re-indexes a file for the current
  // HU order (a window shows it); nothing by default.
  void setReindexProgress(std::function<void(qint64 done, qint64 total)> progress);
  // Why the last opening could not re-index a file for the current HU order (it was
  // rolled back; key searches may miss until a repair); empty when nothing failed.
  const QString &reindexProblem() const { return reindexProblem_; }

  // Layer internals (tables, queries, transactions).
  struct Impl;
  Impl &impl() const { return *d_; }

 private:
  friend class Transaction;
  std::unique_ptr<Impl> d_;
  QString folder_;
  QString mainFile_;
  std::vector<AttachedFile> attached_;
  std::function<void(qint64, qint64)> reindexProgress_;
  MendRunner mendRunner_;
  std::map<QString, std::function<QStringList()>> repairPlans_;
  std::vector<MendNote> mendNotes_;
  QString reindexProblem_;
};

}  // namespace storage
