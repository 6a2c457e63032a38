#include "archive/backup_log_form.h"

#include "archive/backup_log.h"
#include "datastore/data_module.h"
#include "platform/dbctrls/db_grid.h"
#include "platform/dbctrls/table_idioms.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/idioms.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

TForm124 *Form124 = nullptr;

namespace archive {

std::vector<dbctrls::GridColumn> BackupLogColumns() {
  constexpr Qt::Alignment centred = Qt::AlignCenter;
  constexpr Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
  return {
      // Dates and operations on one line, however wide the font draws them.
      {QStringLiteral("DAT"), QStringLiteral("Dátum"), 110, centred, true,
       QApplication::palette().color(QPalette::ToolTipBase),
       BackupLogDateText(QDateTime(QDate(2000, 12, 28), QTime(20, 48, 58)))},
      {QStringLiteral("MUC"), QStringLiteral("Művelet"), 120, centred, true, QColor(192, 220, 192),
       kRestoreOperation},
      {QStringLiteral("CFALL"), QStringLiteral("Cél / Forrás állomány"), 414, left, true},
      {QStringLiteral("MERET"), QStringLiteral("Méret [byte]"), 95, centred, true},
      {QStringLiteral("VEDELEM"), QStringLiteral("Védelem"), 60, centred, true},
      {QStringLiteral("EREDM"), QStringLiteral("Eredmény"), 378, left, true, QColor(166, 202, 240)},
  };
}

}  // namespace archive

TForm124::TForm124(QWidget *parent) : forms::TFormBase(parent) {
  setObjectName(QStringLiteral("Form124"));
  setWindowTitle(QStringLiteral(" Mentési napló megtekintése:"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setFixedSize(1221, 481);
}

void TForm124::buildControls() {
  auto *layout = new QVBoxLayout(this);
  auto *top = new QHBoxLayout;
  layout->addLayout(top);

  // The count stands in the middle of the panel, the button on the right.
  top->addStretch();
  QVBoxLayout *count = forms::CountLabels(this, QStringLiteral("Napló sorainak száma"), Label1, Label2, true);
  top->addLayout(count);
  top->addStretch();

  BitBtn1 = forms::named(new QPushButton(QStringLiteral("Befejezés"), this), "BitBtn1");
  BitBtn1->setMinimumWidth(100);
  top->addWidget(BitBtn1, 0, Qt::AlignVCenter);

  DBGrid1 = forms::named(new dbctrls::DbGrid(this), "DBGrid1");
  DBGrid1->setAccessibleName(QStringLiteral("Mentési napló"));
  DBGrid1->setColumns(archive::BackupLogColumns());
  DBGrid1->setReadOnly(true);
  DBGrid1->setDataSource(QStringLiteral("dsr_M_naplo"));
  layout->addWidget(DBGrid1, 1);

  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
}

void TForm124::FormShow() {
  forms::RunGuarded(this, [this] {
    storage::Table *log = DataModule2 ? DataModule2->tbl_M_naplo : nullptr;
    if (log && log->isActive()) dbctrls::ShowRecordCount(Label2, *log);
  });
}

void TForm124::BitBtn1Click() {
  forms::CloseFormClick(this);
}
