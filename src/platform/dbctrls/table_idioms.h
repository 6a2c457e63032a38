// The form idioms that work on tables: record counts, emptying a table, key searches that
// report a database error in the program's way, and the incremental search.
#pragma once

#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <initializer_list>

#include "platform/storage/dataset.h"
#include "platform/storage/table.h"

class QLabel;
class QLineEdit;
class QDialog;

namespace dbctrls {

class DbGrid;

// The label shows the table's record count as it stands (filter and master range apply).
void ShowRecordCount(QLabel *label, storage::DataSet &table);

// Deactivates the table, empties it whatever its filter or range, activates it again. No
// delete events fire.
void ClearTable(storage::Table &table);

// The "Törlés" of a list of detail rows: when the table has no row, the message (with the
// window's caption, "Hiba történt:" unless given); else its current row goes, without asking.
void RemoveStagedRow(storage::Table &table, const QString &nothingToDeleteMessage,
                     const QString &caption = QStringLiteral("Hiba történt:"));

// The closing question of a window that stages rows before storing them: with a staged row
// (the table open and not empty) the user is asked whether to let them go; with none (or no
// table) the window may close without a question.
bool mayDiscardStaged(storage::Table *staged, const QString &question, const QString &caption);

// After a multi-row store, committed or rolled back: each table drops a half-written record
// and reads its rows again (an inactive one is opened again), so it shows what is stored.
// Errors here are swallowed: after a failure the caller reports the one that led here.
void reloadFromStorage(std::initializer_list<storage::Table *> tables);

// Key searches under the program's convention: a database error is shown as
// "Hiba történt !!!" with the search's caption and counts as not found. Other errors pass.
// The index is made the table's current index first (empty: keep the current one).
bool findKeyReported(storage::Table &table, const QString &indexName, const QVariantList &key,
                     const QString &caption);
// The same search for the found record's row id only (-1: not found); the cursor stays.
std::int64_t findKeyRowIdReported(storage::Table &table, const QString &indexName, const QVariantList &key,
                                  const QString &caption);
// Nearest key; false only after a reported error.
bool findNearestReported(storage::Table &table, const QString &indexName, const QVariant &key,
                         const QString &caption);

// Whether a stored record of the table has this key on the index, filtered out or not. A
// private cursor searches, so the shared component's cursor, index and filter stay as they
// are. A storage error passes to the caller.
bool keyTaken(storage::Database &db, const QString &tableName, const QString &indexName, const QVariant &key);

// How many records the stored table holds, filtered out or not. A private cursor counts, so
// the shared component stays as it is. A storage error passes to the caller.
int storedRecordCount(storage::Database &db, const QString &tableName);

// On every change of a search field: the index becomes current and the table stands on the
// first record whose key is at least the text (the first record for an empty text). A
// database error is reported with the caption and the position stays where it was.
void IncrementalSearch(storage::Table &table, const QString &indexName, const QString &text,
                       const QString &caption);

// The search window template: count label (optional), search field, read-only grid of the
// same table, and a double click on the grid that opens the record's view window.
class SearchForm {
 public:
  struct Parts {
    QString dataSourceName;  // the table's data source, e.g. "dsr_T_Hal"
    QString indexName;
    QString caption;               // of the search error message, e.g. "Élőhely keresés:"
    QLabel *countLabel = nullptr;  // none: the window shows no count
    QLineEdit *searchField = nullptr;
    DbGrid *grid = nullptr;
    std::function<void()> openViewForm;  // usually ShowFormModalClick of the view window
    // What the typed text searches for among the keys; none: the text itself. A date key
    // searches for the typed date in its stored form.
    std::function<QString(const QString &typed)> searchKey;
    // What a text that can give no key says (empty while it gives one or still may): the
    // table stays on the row it stands on, the one the grid showed before the key that made
    // the text wrong, and the message, with refusalCaption, shows once until the text gives
    // a key again. None: every text searches.
    std::function<QString(const QString &typed)> refusal;
    QString refusalCaption;
  };
  explicit SearchForm(Parts parts);
  SearchForm(const SearchForm &) = delete;  // its connections hold this
  SearchForm &operator=(const SearchForm &) = delete;

  // The showing handler: count, empty search field, first record.
  void FormShow();

 private:
  storage::Table *table() const;
  void search(const QString &text);
  Parts parts_;
  bool refused_ = false;
};

}  // namespace dbctrls
