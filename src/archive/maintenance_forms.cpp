#include "archive/maintenance_forms.h"

#include "datastore/data_module.h"
#include "platform/forms/app_errors.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/idioms.h"
#include "platform/forms/repair_progress.h"
#include "platform/storage/database.h"
#include "platform/storage/storage_error.h"
#include "platform/storage/table.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <new>

TForm201 *Form201 = nullptr;
TForm202 *Form202 = nullptr;

namespace archive {

namespace {

storage::Table &groupTable(const MaintenanceGroup &g) {
  storage::Table *t = DataModule2 ? DataModule2->tableByName(QString::fromLatin1(g.table)) : nullptr;
  if (!t)
    throw storage::StorageError(QStringLiteral("Ismeretlen tábla: %1").arg(QString::fromLatin1(g.table)));
  return *t;
}

}  // namespace

storage::Table::RepairReport runGroupOperation(Maintenance kind, storage::Table &table,
                                               const MaintenanceGroup &group) {
  if (kind == Maintenance::Repair) return table.repairTable();
  for (const QString &index : group.indexes) table.updateIndex(index);
  return {};
}

QString repairDetailLine(const QString &tableName, const storage::Table::RepairReport &report) {
  if (!report.mended) return {};
  QString line = QStringLiteral("A(z) %1 tábla sérült volt: ").arg(tableName);
  // A staging table keeps no row: what was found under its entry went to its own table or to
  // the copy.
  if (report.staging) {
    line += QStringLiteral("átmeneti tábla, üresen újra létrehozva");
    if (report.handedOn > 0)
      line += QStringLiteral("; a helyén talált %1 rekord egy másik tábla rekordja volt, abban megmaradt")
                  .arg(report.handedOn);
    if (report.leftInCopy > 0)
      line += QStringLiteral(
                  "; a helyén talált %1 rekord egyik táblához sem volt biztosan köthető, a sérült állomány "
                  "másolatában maradt")
                  .arg(report.leftInCopy);
    return line + QStringLiteral(". A sérült állomány másolata: %1").arg(report.damagedCopy);
  }
  if (report.rebuilt) {
    // Rows that read but could not be told from another table's are not unreadable ones.
    if (report.saved == 0 && report.unplaced > 0)
      line += QStringLiteral(
                  "rekordjai nem voltak biztosan megkülönböztethetők más tábla rekordjaitól, a szerkezetéhez "
                  "illő %1 olvasható rekord a sérült állomány másolatában maradt, a tábla üresen újra "
                  "létrehozva, ")
                  .arg(report.unplaced);
    // Nor are rows that may have been deleted.
    else if (report.saved == 0 && report.uncertain > 0)
      line += QStringLiteral(
                  "egyetlen rekordja sem volt biztosan élő: a szerkezetéhez illő %1 olvasható rekord olyan "
                  "lapon volt, amely törölt rekordokat is őrizhet, ezért a sérült állomány másolatában "
                  "maradt, a tábla üresen újra létrehozva, ")
                  .arg(report.uncertain);
    else if (report.saved == 0)
      line += QStringLiteral("egyetlen rekordja sem volt olvasható, a tábla üresen újra létrehozva, ");
    if (report.lostKnown)
      line +=
          QStringLiteral("%1 rekord megmentve, %2 rekord nem menthető.").arg(report.saved).arg(report.lost);
    // Where nothing in the file shows a row lost, no bound is said that is none.
    else if (report.lost == 0 && report.lostAtMost < 0)
      line += QStringLiteral("%1 rekord megmentve, a nem menthető rekordok száma nem állapítható meg.")
                  .arg(report.saved);
    else if (report.lost == 0)
      line += QStringLiteral(
                  "%1 rekord megmentve, a nem menthető rekordok száma nem állapítható meg (legfeljebb %2).")
                  .arg(report.saved)
                  .arg(report.lostAtMost);
    else if (report.lostAtMost >= 0)
      line += QStringLiteral(
                  "%1 rekord megmentve, a nem menthető rekordok száma nem állapítható meg (legalább %2, "
                  "legfeljebb %3).")
                  .arg(report.saved)
                  .arg(report.lost)
                  .arg(report.lostAtMost);
    else
      line += QStringLiteral(
                  "%1 rekord megmentve, a nem menthető rekordok száma nem állapítható meg (legalább %2).")
                  .arg(report.saved)
                  .arg(report.lost);
  } else if (!report.rebuiltIndexes.isEmpty()) {
    line += QStringLiteral("az index újraépítve (%1), minden rekord megmaradt.")
                .arg(report.rebuiltIndexes.join(QStringLiteral(", ")));
  } else {
    line += QStringLiteral("az indexek újraépítve, minden rekord megmaradt.");
  }
  return line + QStringLiteral(" A sérült állomány másolata: %1").arg(report.damagedCopy);
}

QStringList repairDamageLines(const QString &tableName, const storage::Table::RepairReport &report) {
  QStringList lines;
  if (!report.mended) return lines;
  if (!report.damagedRows.empty()) {
    // A long list is cut: the copy holds them all.
    constexpr std::size_t kNamed = 20;
    QStringList ids;
    for (std::size_t i = 0; i < std::min(kNamed, report.damagedRows.size()); ++i)
      ids << QString::number(report.damagedRows[i]);
    if (report.damagedRows.size() > kNamed) ids << QStringLiteral("…");
    lines << QStringLiteral(
                 "A(z) %1 tábla %2 sérült rekordja (azonosító: %3) nem került a javított táblába, "
                 "a sérült állomány másolatában maradt.")
                 .arg(tableName)
                 .arg(report.damagedRows.size())
                 .arg(ids.join(QStringLiteral(", ")));
  }
  for (const auto &cut : report.cutFields)
    lines << QStringLiteral(
                 "A(z) %1 tábla %2 azonosítójú rekordjának %3 mezője csak részben volt olvasható: "
                 "a rekord az olvasható részével megmentve.")
                 .arg(tableName)
                 .arg(cut.rowId)
                 .arg(cut.field);
  return lines;
}

namespace {

int repairErrors(const storage::Table::RepairReport &report) {
  int errors = report.lost + int(report.cutFields.size());
  if (!report.lostKnown) errors = std::max(errors, 1);
  return errors;
}

// What the mends of this run said beyond any table: the copy kept (unless a line already
// named it) and the rows given to no table, which count as errors.
QStringList mendNoteLines(const QStringList &linesSoFar, bool withCopy, int *errors) {
  QStringList lines;
  if (!DataModule2) return lines;
  for (const storage::Database::MendNote &note : DataModule2->TdbDatabase1->takeMendNotes()) {
    const QString copyLine = QStringLiteral("A sérült állomány másolata: %1").arg(note.damagedCopy);
    if (withCopy && !note.damagedCopy.isEmpty() &&
        std::none_of(linesSoFar.begin(), linesSoFar.end(),
                     [&](const QString &l) { return l.endsWith(copyLine); }))
      lines << copyLine;
    if (note.unplacedRows > 0) *errors += note.unplacedRows;
    if (note.unplacedRows > 0)
      lines << QStringLiteral(
                   "%1 rekord egyik táblához sem volt biztosan köthető: a sérült állomány "
                   "másolatában maradt (%2).")
                   .arg(note.unplacedRows)
                   .arg(note.damagedCopy);
    // Rows on pages that may have been freed: whether they were deleted cannot be told.
    if (note.uncertainRows > 0)
      lines << QStringLiteral(
                   "%1 rekord olyan lapon volt, amely törölt rekordokat is őrizhet, és egyetlen ép index sem "
                   "nevezte meg: bizonytalan, hogy élő vagy törölt rekordok voltak, ezért nem kerültek a "
                   "javított táblákba, a sérült állomány másolatában maradtak (%2).")
                   .arg(note.uncertainRows)
                   .arg(note.damagedCopy);
  }
  return lines;
}

}  // namespace

GroupRun runGroup(Maintenance kind, storage::Table &table, const MaintenanceGroup &group) {
  GroupRun run;
  run.lines << startLine(group);
  QString cause;
  try {
    const storage::Table::RepairReport report = runGroupOperation(kind, table, group);
    const QString detail = repairDetailLine(table.tableName(), report);
    if (!detail.isEmpty()) run.lines << detail;
    run.lines << repairDamageLines(table.tableName(), report);
    // Rows that could not be saved or were saved cut short are errors, each of them, whatever
    // else went well; a loss that cannot be counted is never reported as a repair that went well.
    run.errors = repairErrors(report);
    run.failed = run.errors > 0;
  } catch (const storage::StorageError &e) {
    run.errors = 1;
    run.failed = true;
    cause = e.cause();
  } catch (const std::bad_alloc &) {
    run.errors = 1;
    run.failed = true;
    cause = QStringLiteral("Nincs elég memória a művelethez.");
  } catch (const std::exception &) {
    run.errors = 1;
    run.failed = true;
    cause = QStringLiteral("Váratlan hiba történt.");
  }
  if (run.failed) run.lines << errorLine(group);
  // A repair that could not be done says why, under its error line.
  if (kind == Maintenance::Repair && !cause.isEmpty()) run.lines << cause;
  return run;
}

QStringList repairAllTables() {
  if (!DataModule2->TdbDatabase1->isOpen()) DataModule2->openDatabase();
  QStringList lines;
  int errors = 0;
  for (const MaintenanceGroup &g : repairGroups()) {
    GroupRun run = runGroup(Maintenance::Repair, groupTable(g), g);
    errors += run.errors;
    // A table that needed nothing is not worth a line here.
    if (run.lines.size() > 1) lines << run.lines;
  }
  // The start has told of the copy already.
  lines << mendNoteLines(lines, false, &errors);
  lines << errorCountLine(errors);
  return lines;
}

MaintenanceForm::MaintenanceForm(const char *objectName, const QString &caption, Maintenance kind,
                                 QWidget *parent)
    : CountWindow(objectName, caption, QSize(577, 473), parent),
      kind_(kind),
      groups_(kind == Maintenance::Reindex ? reindexGroups() : repairGroups()) {}

void MaintenanceForm::buildControls() {
  auto *layout = new QVBoxLayout(this);
  BitBtn2 = windowButton(this, "BitBtn2", QStringLiteral("Indul"));
  QHBoxLayout *top = countPanel(QStringLiteral("Adattáblák száma"));
  Label2->setText(QStringLiteral("40"));
  // "Indul" stands at the left end, before the count.
  top->insertWidget(0, BitBtn2, 0, Qt::AlignVCenter);
  layout->addLayout(top);

  Memo1 = forms::named(new QPlainTextEdit(this), "Memo1");
  Memo1->setReadOnly(true);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setAccessibleName(windowTitle());
  layout->addWidget(Memo1, 1);

  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
}

void MaintenanceForm::FormShow() {
  Label2->setText(QString::number(DataModule2 ? DataModule2->tables().size() : 40));
  BitBtn2->setEnabled(true);
  Memo1->clear();
  forgetClose();
}

void MaintenanceForm::BitBtn2Click() {
  // The run lets events through: it is never entered twice.
  if (isRunning()) return;
  BitBtn2->setEnabled(false);
  // Only a failing refresh ends the run early, without the count line.
  if (kind_ == Maintenance::Repair)
    runGuarded({BitBtn1}, [this] { run(); });  // the window stays until the memo tells the outcome
  else
    runGuarded({}, [this] { run(); });
}

void MaintenanceForm::closeEvent(QCloseEvent *e) {
  // A repair may replace the diary: closing its window meanwhile would hide what the memo is to
  // tell of what was mended and what was lost, so the window stays.
  if (kind_ == Maintenance::Repair && isRunning()) {
    e->ignore();
    return;
  }
  CountWindow::closeEvent(e);
}

void MaintenanceForm::run() {
  int errors = 0;
  storage::Database *database = DataModule2 ? DataModule2->TdbDatabase1 : nullptr;
  if (kind_ == Maintenance::Repair && database) {
    database->startRepairRun();
    // A damaged file is mended as at start: on a thread of its own, under the window that says
    // so, while this window keeps painting.
    database->setMendRunner([](const QString &fileName, const std::function<void()> &work) {
      forms::RepairProgressWindow(fileName).run(work);
    });
  }
  const auto unhook = qScopeGuard([database] {
    if (database) database->setMendRunner({});
  });
  for (const MaintenanceGroup &g : groups_) {
    storage::Table &table = groupTable(g);
    const GroupRun groupRun = runGroup(kind_, table, g);
    for (const QString &line : groupRun.lines) Memo1->appendPlainText(line);
    errors += groupRun.errors;
    try {
      table.refresh();
    } catch (const storage::StorageError &e) {
      // The run ends here with the refresh's error, told in the memo's words: the cause,
      // without the statement or the database's own text.
      if (kind_ != Maintenance::Repair || e.cause() == e.message()) throw;
      throw storage::StorageError(
          QStringLiteral("A(z) %1 tábla nem olvasható: %2").arg(table.tableName(), e.cause()), e.cause());
    }
    if (!groupRun.failed) Memo1->appendPlainText(successLine(g));
    QCoreApplication::processEvents();
  }
  if (kind_ == Maintenance::Repair) {
    for (const QString &line : mendNoteLines(Memo1->toPlainText().split(QLatin1Char('\n')), true, &errors))
      Memo1->appendPlainText(line);
  }
  Memo1->appendPlainText(QString());
  Memo1->appendPlainText(QString());
  Memo1->appendPlainText(errorCountLine(errors));
}

}  // namespace archive

TForm201::TForm201(QWidget *parent)
    : archive::MaintenanceForm("Form201", QStringLiteral("Adatállományok újraindexelése:"),
                               archive::Maintenance::Reindex, parent) {}

TForm202::TForm202(QWidget *parent)
    : archive::MaintenanceForm("Form202", QStringLiteral("Adatállományok helyreállítása:"),
                               archive::Maintenance::Repair, parent) {}
