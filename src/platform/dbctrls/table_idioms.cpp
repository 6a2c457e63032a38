/*
 * Helpers that the form code uses on storage tables: record counts, emptying, staged-row checks,
 * reloading after multi-row stores, and key searches in which a StorageError becomes a message
 * with the caller's caption and a fallback result. keyTaken and storedRecordCount open a private
 * Table on the same database, so the shared component is left untouched. SearchForm ties the text
 * changes of a search field to IncrementalSearch on the table found by data source name, with an
 * optional mapping from typed text to key and a refusal check.
 */
#include "platform/dbctrls/table_idioms.h"

#include <QLabel>
#include <QLineEdit>

#include "platform/dbctrls/data_source.h"
#include "platform/dbctrls/db_grid.h"
#include "platform/forms/messages.h"
#include "platform/storage/storage_error.h"

namespace dbctrls {

namespace {
const QString kSearchError = QStringLiteral("Hiba történt !!!");

// The name is compared ignoring case, so an index already current under another case is not set
// again.
void useIndex(storage::Table &table, const QString &indexName) {
  if (!indexName.isEmpty() && table.indexName().compare(indexName, Qt::CaseInsensitive) != 0)
    table.setIndexName(indexName);
}
}  // namespace

void ShowRecordCount(QLabel *label, storage::DataSet &table) {
  label->setText(QString::number(table.recordCount()));
}

void ClearTable(storage::Table &table) {
  // The table is closed while it is emptied and opened again afterwards.
  table.setActive(false);
  table.emptyTable();
  table.setActive(true);
}

bool mayDiscardStaged(storage::Table *staged, const QString &question, const QString &caption) {
  // Short-circuits: the user is asked only when the staged table is open and holds a row.
  return !staged || !staged->isActive() || staged->isEmpty() || forms::askBeforeDiscarding(question, caption);
}

void RemoveStagedRow(storage::Table &table, const QString &nothingToDeleteMessage, const QString &caption) {
  if (table.isEmpty()) {
    forms::showMessage(nothingToDeleteMessage, caption);
    return;
  }
  table.deleteRecord();
}

void reloadFromStorage(std::initializer_list<storage::Table *> tables) {
  for (storage::Table *t : tables) {
    // Each table has its own try, so a failure on one still reloads the rest; cancelling first
    // drops a pending insert or edit before the rows are read again.
    try {
      if (!t->isActive()) t->setActive(true);
      if (t->state() == storage::DataSetState::Insert || t->state() == storage::DataSetState::Edit)
        t->cancel();
      t->refresh();
    } catch (const storage::StorageError &) {
      // The caller reports the failure that brought it here; this one adds nothing.
    }
  }
}

namespace {
// A search on the index under the program's convention: a database error is shown with the
// search's caption and gives the fallback.
template <class Search, class Result>
Result reportedSearch(storage::Table &table, const QString &indexName, const QString &caption,
                      Result fallback, Search search) {
  try {
    useIndex(table, indexName);
    return search();
  } catch (const storage::StorageError &) {
    forms::showMessage(kSearchError, caption);
    return fallback;
  }
}
}  // namespace

bool findKeyReported(storage::Table &table, const QString &indexName, const QVariantList &key,
                     const QString &caption) {
  return reportedSearch(table, indexName, caption, false, [&] { return table.findKey(key); });
}

std::int64_t findKeyRowIdReported(storage::Table &table, const QString &indexName, const QVariantList &key,
                                  const QString &caption) {
  return reportedSearch(table, indexName, caption, std::int64_t{-1}, [&] { return table.findKeyRowId(key); });
}

bool findNearestReported(storage::Table &table, const QString &indexName, const QVariant &key,
                         const QString &caption) {
  return reportedSearch(table, indexName, caption, false, [&] {
    // The search's own outcome is not used; the result is true unless a storage error was
    // reported.
    table.findNearest(key);
    return true;
  });
}

bool keyTaken(storage::Database &db, const QString &tableName, const QString &indexName,
              const QVariant &key) {
  // The probe is destroyed on return, so its cursor lives only for this one lookup.
  storage::Table probe(&db, tableName);
  probe.setIndexName(indexName);
  probe.setActive(true);
  return probe.findKey(key);
}

int storedRecordCount(storage::Database &db, const QString &tableName) {
  storage::Table probe(&db, tableName);
  probe.setActive(true);
  return probe.recordCount();
}

void IncrementalSearch(storage::Table &table, const QString &indexName, const QString &text,
                       const QString &caption) {
  try {
    useIndex(table, indexName);
    if (text.isEmpty())
      table.first();
    else
      table.findNearest(text);
  } catch (const storage::StorageError &) {
    forms::showMessage(kSearchError, caption);
  }
}

SearchForm::SearchForm(Parts parts) : parts_(std::move(parts)) {
  // The lambdas capture this, which is why SearchForm cannot be copied; using the widgets as
  // context ends each connection when its widget goes.
  QObject::connect(parts_.searchField, &QLineEdit::textChanged, parts_.searchField,
                   [this](const QString &text) { search(text); });
  // The grid is made read-only only when a grid and a view opener are both given.
  if (parts_.grid && parts_.openViewForm) {
    parts_.grid->setReadOnly(true);
    QObject::connect(parts_.grid, &QAbstractItemView::doubleClicked, parts_.grid,
                     [this](const QModelIndex &) { parts_.openViewForm(); });
  }
}

storage::Table *SearchForm::table() const {
  // Looked up on every call, so a data source registered after construction is still found;
  // nullptr while none is registered.
  DataSource *s = findDataSource(parts_.dataSourceName);
  return s ? s->table() : nullptr;
}

void SearchForm::search(const QString &text) {
  storage::Table *t = table();
  if (!t || !t->isActive()) return;
  // Example: the refusal hook returns a message for "12x"; that key shows it once, "12xy" stays
  // silent, and going back to "12" clears refused_ and searches again.
  const QString refusal = parts_.refusal ? parts_.refusal(text) : QString();
  if (!refusal.isEmpty()) {
    // The table is not moved: it stays on the row the grid showed before the key that made
    // the text wrong, whether the user chose it or an earlier text found it.
    // Each further key of a text gone wrong would say the same again.
    if (!refused_) {
      refused_ = true;
      forms::showMessage(refusal, parts_.refusalCaption);
    }
    return;
  }
  refused_ = false;
  IncrementalSearch(*t, parts_.indexName, parts_.searchKey ? parts_.searchKey(text) : text, parts_.caption);
}

void SearchForm::FormShow() {
  // Cleared so that a new showing can show a refusal message again.
  refused_ = false;
  storage::Table *t = table();
  if (!t) return;
  if (parts_.countLabel) ShowRecordCount(parts_.countLabel, *t);
  // Clearing a non-empty field fires textChanged and so a search for the empty text; first() below
  // puts the table on its first record in either case.
  parts_.searchField->clear();
  if (t->isActive()) t->first();
}

}  // namespace dbctrls
