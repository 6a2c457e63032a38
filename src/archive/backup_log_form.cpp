/*
 * Shows the backup log as a read-only grid bound to the dsr_M_naplo data source, under a panel
 * with the log's record count. backupLogColumns fixes the title, width, alignment and, for some
 * fields, background colour of M_naplo's six fields. buildControls hands these columns to the
 * grid, and FormShow fills the count only when the data module exists and its log table is open.
 */
#include "archive/backup_log_form.h"

#include "archive/backup_log.h"
#include "datastore/data_module.h"
#include "platform/dbctrls/db_grid.h"
#include "platform/dbctrls/table_idioms.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/idioms.h"

#include <QApplication>
#include <QPalette>
#include <QVBoxLayout>

TForm124 *Form124 = nullptr;

namespace archive {

std::vector<dbctrls::GridColumn> backupLogColumns() {
  constexpr Qt::Alignment centred = Qt::AlignCenter;
  constexpr Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
  return {
      // Dates and operations on one line, however wide the font draws them.
      {.field = QStringLiteral("DAT"),
       .title = QStringLiteral("Dátum"),
       .width = 110,
       .alignment = centred,
       .readOnly = true,
       .color = QApplication::palette().color(QPalette::ToolTipBase),
       .widest = backupLogDateText(QDateTime(QDate(2000, 12, 28), QTime(20, 48, 58)))},
      {.field = QStringLiteral("MUC"),
       .title = QStringLiteral("Művelet"),
       .width = 120,
       .alignment = centred,
       .readOnly = true,
       .color = QColor(192, 220, 192),
       .widest = kRestoreOperation},
      {.field = QStringLiteral("CFALL"),
       .title = QStringLiteral("Cél / Forrás állomány"),
       .width = 414,
       .alignment = left,
       .readOnly = true},
      {.field = QStringLiteral("MERET"),
       .title = QStringLiteral("Méret [byte]"),
       .width = 95,
       .alignment = centred,
       .readOnly = true},
      {.field = QStringLiteral("VEDELEM"),
       .title = QStringLiteral("Védelem"),
       .width = 60,
       .alignment = centred,
       .readOnly = true},
      {.field = QStringLiteral("EREDM"),
       .title = QStringLiteral("Eredmény"),
       .width = 378,
       .alignment = left,
       .readOnly = true,
       .color = QColor(166, 202, 240)},
  };
}

}  // namespace archive

TForm124::TForm124(QWidget *parent)
    : archive::CountWindow("Form124", QStringLiteral(" Mentési napló megtekintése:"), QSize(1221, 481),
                           parent) {}

void TForm124::buildControls() {
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(countPanel(QStringLiteral("Napló sorainak száma")));

  DBGrid1 = forms::named(new dbctrls::DbGrid(this), "DBGrid1");
  DBGrid1->setAccessibleName(QStringLiteral("Mentési napló"));
  DBGrid1->setColumns(archive::backupLogColumns());
  DBGrid1->setReadOnly(true);
  DBGrid1->setDataSource(QStringLiteral("dsr_M_naplo"));
  layout->addWidget(DBGrid1, 1);
}

void TForm124::FormShow() {
  // With no data module, or with the log table closed, the count label is left as it was.
  forms::runGuarded(this, [this] {
    storage::Table *log = DataModule2 ? DataModule2->tbl_M_naplo : nullptr;
    if (log && log->isActive()) dbctrls::ShowRecordCount(Label2, *log);
  });
}
