#include "archive/maintenance_forms.h"

#include "datastore/data_module.h"
#include "platform/forms/app_errors.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/idioms.h"
#include "platform/storage/storage_error.h"
#include "platform/storage/table.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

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

void RunGroupOperation(Maintenance kind, storage::Table &table, const MaintenanceGroup &group) {
  if (kind == Maintenance::Repair) {
    table.repairTable();
    return;
  }
  for (const QString &index : group.indexes) table.updateIndex(index);
}

MaintenanceForm::MaintenanceForm(const char *objectName, const QString &caption, Maintenance kind,
                                 QWidget *parent)
    : forms::TFormBase(parent),
      kind_(kind),
      groups_(kind == Maintenance::Reindex ? reindexGroups() : repairGroups()) {
  setObjectName(QString::fromLatin1(objectName));
  setWindowTitle(caption);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setFixedSize(577, 473);
}

void MaintenanceForm::buildControls() {
  auto *layout = new QVBoxLayout(this);
  auto *top = new QHBoxLayout;
  layout->addLayout(top);

  BitBtn2 = forms::named(new QPushButton(QStringLiteral("Indul"), this), "BitBtn2");
  BitBtn2->setMinimumWidth(100);
  top->addWidget(BitBtn2, 0, Qt::AlignVCenter);
  top->addStretch();

  QVBoxLayout *count = forms::CountLabels(this, QStringLiteral("Adattáblák száma"), Label1, Label2, true);
  Label2->setText(QStringLiteral("40"));
  top->addLayout(count);
  top->addStretch();

  BitBtn1 = forms::named(new QPushButton(QStringLiteral("Befejezés"), this), "BitBtn1");
  BitBtn1->setMinimumWidth(100);
  top->addWidget(BitBtn1, 0, Qt::AlignVCenter);

  Memo1 = forms::named(new QPlainTextEdit(this), "Memo1");
  Memo1->setReadOnly(true);
  Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setAccessibleName(windowTitle());
  layout->addWidget(Memo1, 1);

  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
}

void MaintenanceForm::FormShow() {
  Label2->setText(QString::number(DataModule2 ? DataModule2->tables().size() : 40));
  BitBtn2->setEnabled(true);
  Memo1->clear();
  run_.forgetClose();
}

void MaintenanceForm::BitBtn2Click() {
  // The run lets events through: it is never entered twice.
  if (run_.running()) return;
  BitBtn2->setEnabled(false);
  // Only a failing refresh ends the run early, without the count line.
  run_.run(this, {}, [this] { run(); });
}

void MaintenanceForm::run() {
  int errors = 0;
  for (const MaintenanceGroup &g : groups_) {
    bool failed = false;
    Memo1->appendPlainText(startLine(g));
    storage::Table &table = groupTable(g);
    try {
      RunGroupOperation(kind_, table, g);
    } catch (const std::exception &) {
      Memo1->appendPlainText(errorLine(g));
      ++errors;
      failed = true;
    }
    table.refresh();
    if (!failed) Memo1->appendPlainText(successLine(g));
    QCoreApplication::processEvents();
  }
  Memo1->appendPlainText(QString());
  Memo1->appendPlainText(QString());
  Memo1->appendPlainText(errorCountLine(errors));
}

void MaintenanceForm::BitBtn1Click() {
  forms::CloseFormClick(this);
}

void MaintenanceForm::closeEvent(QCloseEvent *e) {
  if (run_.holdClose(e)) return;
  forms::TFormBase::closeEvent(e);
}

}  // namespace archive

TForm201::TForm201(QWidget *parent)
    : archive::MaintenanceForm("Form201", QStringLiteral("Adatállományok újraindexelése:"),
                               archive::Maintenance::Reindex, parent) {}

TForm202::TForm202(QWidget *parent)
    : archive::MaintenanceForm("Form202", QStringLiteral("Adatállományok helyreállítása:"),
                               archive::Maintenance::Repair, parent) {}
