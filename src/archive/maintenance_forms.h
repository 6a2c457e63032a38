// TForm201 and TForm202: the re-index and repair windows. One design: "Indul" works every
// group (a table with its operation) in order, writes a running account into the memo and
// ends with the number of groups that failed.
#pragma once

#include "archive/archive_window_parts.h"
#include "archive/maintenance_groups.h"
#include "platform/forms/form_base.h"
#include "platform/storage/table.h"

#include <span>

class QPlainTextEdit;
class QPushButton;

namespace storage {
class Table;
}

namespace archive {

enum class Maintenance { Reindex, Repair };

// Runs one group's operation on its table: each index rebuilt in turn (the first failure
// ends the group), or the table repaired, with what the repair did. Throws what the table
// layer throws.
storage::Table::RepairReport runGroupOperation(Maintenance kind, storage::Table &table,
                                               const MaintenanceGroup &group);

// The memo's line on what a repair had to do to a damaged table (the rows saved and lost,
// or that the lost ones cannot be counted, the indexes built anew, the copy of the damaged
// file kept); empty when it found no damage.
QString repairDetailLine(const QString &tableName, const storage::Table::RepairReport &report);
// The memo's lines on the rows a repair left out as damaged (by row id, in the kept copy) and
// on the fields it saved cut short; empty when there were none.
QStringList repairDamageLines(const QString &tableName, const storage::Table::RepairReport &report);

// One group worked: its start line, what a repair had to do and, when it failed, its error
// line (the success line comes after the caller's refresh). A failed group counts one error,
// a repair that lost rows one per row lost, at least one when the loss cannot be counted.
struct GroupRun {
  QStringList lines;
  bool failed = false;
  int errors = 0;
};
GroupRun runGroup(Maintenance kind, storage::Table &table, const MaintenanceGroup &group);

// Repairs every table without the window, for a database that the start could not open:
// the lines of the groups that found damage or failed, then the count line. Throws when the
// database itself cannot be opened.
QStringList repairAllTables();

// The design both windows share; the count is the number of tables ("Adattáblák száma").
class MaintenanceForm : public CountWindow {
  Q_OBJECT

 public:
  void FormShow() override;
  void BitBtn2Click();  // "Indul": the run

  Maintenance kind() const { return kind_; }
  std::span<const MaintenanceGroup> groups() const { return groups_; }

  forms::Lazy<QPushButton> BitBtn2{this};  // "Indul"
  forms::Lazy<QPlainTextEdit> Memo1{this};

 protected:
  MaintenanceForm(const char *objectName, const QString &caption, Maintenance kind, QWidget *parent);
  void buildControls() override;
  void closeEvent(QCloseEvent *e) override;

 private:
  void run();

  Maintenance kind_;
  std::span<const MaintenanceGroup> groups_;
};

}  // namespace archive

// Rebuilds the indexes of every table that has any.
class TForm201 : public archive::MaintenanceForm {
  Q_OBJECT
 public:
  explicit TForm201(QWidget *parent = nullptr);
};

// Repairs every table.
class TForm202 : public archive::MaintenanceForm {
  Q_OBJECT
 public:
  explicit TForm202(QWidget *parent = nullptr);
};

extern TForm201 *Form201;
extern TForm202 *Form202;
