/*
 * Implements the export window shared by the eight forms: it lays out the controls, shows the
 * table's filter state and record count, takes the target file from a save dialog and runs an
 * export. FormShow and the "Alaphelyzet" button restore the starting state through reset(). The
 * file button sets the name and type labels and enables "Indul". "Indul" picks a writer by the
 * type label's text. runWriter is the frame for an export: it opens an ExportFiles set, calls
 * writeRow once per table row while updating the progress labels, and replaces the files only
 * after the last row has been written.
 */
#include "queries/export_files.h"
#include "queries/export_forms.h"
#include "queries/export_rules.h"

#include "datastore/data_module.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/hints.h"
#include "platform/forms/idioms.h"
#include "platform/forms/messages.h"
#include "platform/storage/table.h"

#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// Each global instance starts out null.
TForm37 *Form37 = nullptr;
TForm38 *Form38 = nullptr;
TForm39 *Form39 = nullptr;
TForm40 *Form40 = nullptr;
TForm41 *Form41 = nullptr;
TForm42 *Form42 = nullptr;
TForm43 *Form43 = nullptr;
TForm44 *Form44 = nullptr;

namespace queries {

namespace {

// Creates a label owned by parent and gives it the object name through forms::named.
QLabel *label(QWidget *parent, const char *name, const QString &text) {
  auto *l = forms::named(new QLabel(text, parent), name);
  return l;
}

// Turning autoDefault off stops a focused button from becoming the dialog's default, so Enter does
// not start an export or close the window.
QPushButton *button(QWidget *parent, const char *name, const QString &text, const QString &hint) {
  auto *b = forms::named(new QPushButton(text, parent), name);
  forms::setHint(b, hint);
  b->setAutoDefault(false);
  return b;
}

}  // namespace

// The filter text holds description and pattern pairs, CSV first and text second, which sets the
// order of the dialog's filter index.
ExportForm::ExportForm(ExportDef def, QWidget *parent)
    : forms::TFormBase(parent),
      SaveDialog1(forms::FileDialogKind::Save, QStringLiteral("CSV állomány|*.csv|TEXT állomány|*.txt")),
      def_(std::move(def)) {
  setObjectName(def_.objectName);
  setWindowTitle(def_.caption);
  useFixedDialogFrame();
  // 330 is the 280-pixel panel plus the 50-pixel button strip built in buildControls.
  setFixedSize(480, 330);
  // The window asks its own question before a file is replaced.
  SaveDialog1.confirmOverwrite = false;
}

// Creates the widgets held by the Lazy members: three group boxes in a sunken panel, with the
// button strip below them. The final connect calls route each click to its handler.
void ExportForm::buildControls() {
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto *panel = new QFrame(this);
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel->setFixedHeight(280);
  auto *groups = new QVBoxLayout(panel);
  groups->setContentsMargins(6, 4, 6, 4);
  layout->addWidget(panel);

  // Feasibility: the filter state and what would be written.
  auto *feasibility = new QGroupBox(QStringLiteral(" Végrehajthatóság "), panel);
  auto *g1 = new QGridLayout(feasibility);
  Label1 = label(feasibility, "Label1", QStringLiteral("Szűrő állapot:"));
  Label3 = label(feasibility, "Label3", QStringLiteral("Kikapcsolva."));
  Label2 = label(feasibility, "Label2", QStringLiteral("Exportálható rekordok száma:"));
  Label4 = label(feasibility, "Label4", QStringLiteral("0"));
  g1->addWidget(Label1, 0, 0);
  g1->addWidget(Label3, 0, 1);
  g1->addWidget(Label2, 1, 0);
  g1->addWidget(Label4, 1, 1);
  g1->setColumnStretch(1, 1);
  groups->addWidget(feasibility);

  // The file to create.
  auto *target = new QGroupBox(QStringLiteral(" Létrehozandó állomány "), panel);
  auto *g2 = new QGridLayout(target);
  SpeedButton1 =
      forms::speedButton(target, "SpeedButton1", QString(),
                         QStringLiteral("Létrehozandó állomány nevének és típusának megadása|Létrehozandó "
                                        "állomány nevének és típusának megadása !"));
  SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
  SpeedButton1->setFixedSize(28, 28);
  Label5 = label(target, "Label5", QStringLiteral("Név:"));
  Label8 = label(target, "Label8", kNotGiven);
  Label8->setFixedWidth(361);
  Label6 = label(target, "Label6", QStringLiteral("Típus:"));
  Label7 = label(target, "Label7", kTextType);
  // The save button spans both rows, next to the name and the type.
  g2->addWidget(SpeedButton1, 0, 0, 2, 1, Qt::AlignVCenter);
  g2->addWidget(Label5, 0, 1);
  g2->addWidget(Label8, 0, 2);
  g2->addWidget(Label6, 1, 1);
  g2->addWidget(Label7, 1, 2);
  g2->setColumnStretch(2, 1);
  groups->addWidget(target);

  // The procedure: how far the writer is.
  auto *procedure = new QGroupBox(QStringLiteral(" Eljárás "), panel);
  auto *g3 = new QVBoxLayout(procedure);
  Label9 = label(procedure, "Label9", QStringLiteral("Exportált rekordok száma:"));
  Label10 = label(procedure, "Label10", QStringLiteral("0"));
  Label11 = label(procedure, "Label11", QStringLiteral("Elkészült:"));
  Label12 = label(procedure, "Label12", QStringLiteral("0 %"));
  Label12->setFixedWidth(377);
  Label12->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  ProgressBar1 = forms::named(new QProgressBar(procedure), "ProgressBar1");
  ProgressBar1->setFixedWidth(433);
  ProgressBar1->setTextVisible(false);
  ProgressBar1->setAccessibleName(QStringLiteral("Elkészült"));
  auto *exported = new QHBoxLayout;
  exported->addWidget(Label9);
  exported->addWidget(Label10);
  exported->addStretch();
  auto *done = new QHBoxLayout;
  done->addWidget(Label11);
  done->addWidget(Label12);
  done->addStretch();
  g3->addLayout(exported);
  g3->addLayout(done);
  g3->addWidget(ProgressBar1, 0, Qt::AlignHCenter);
  groups->addWidget(procedure);

  // The buttons.
  auto *bottom = new QWidget(this);
  bottom->setFixedHeight(50);
  auto *buttons = new QHBoxLayout(bottom);
  BitBtn2 =
      button(bottom, "BitBtn2", QStringLiteral("Indul"), QStringLiteral("Exportálási eljárás indítása !"));
  BitBtn3 = button(bottom, "BitBtn3", QStringLiteral("Alaphelyzet"),
                   QStringLiteral("Adatok és értékek alaphelyzetbe állítása !"));
  BitBtn1 = button(bottom, "BitBtn1", QStringLiteral("Befejezés"), QStringLiteral("Befejezés !"));
  buttons->addWidget(BitBtn2);
  buttons->addWidget(BitBtn3);
  buttons->addStretch();
  buttons->addWidget(BitBtn1);
  layout->addWidget(bottom);

  // Because the form is the context object, each connection ends when the form is destroyed.
  connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
}

// def_.table is a member pointer into the data module, so DataModule2 must already exist when this
// is called.
storage::Table &ExportForm::table() const {
  return *(DataModule2->*def_.table);
}

// Restores the starting state from the table as it stands. "Indul" stays off until a file is
// chosen. With no records, neither a file can be chosen nor a reset made. The type label is also
// set to kNotGiven here, replacing the kTextType it was built with.
void ExportForm::reset() {
  storage::Table &t = table();
  Label3->setText(t.filtered() ? QStringLiteral("Bekapcsolva.") : QStringLiteral("Kikapcsolva."));
  const int count = t.recordCount();
  Label4->setText(QString::number(count));
  Label8->setText(kNotGiven);
  Label7->setText(kNotGiven);
  Label10->setText(QStringLiteral("0"));
  Label12->setText(QStringLiteral("0 %"));
  // A maximum of 0 would make the bar a busy animation.
  ProgressBar1->setRange(0, std::max(1, count));
  ProgressBar1->setValue(0);
  BitBtn2->setEnabled(false);
  SpeedButton1->setEnabled(count != 0);
  BitBtn3->setEnabled(count != 0);
}

void ExportForm::FormShow() {
  forms::runGuarded(this, [this] { reset(); });
}

void ExportForm::BitBtn3Click() {
  forms::runGuarded(this, [this] { reset(); });
}

// The label's current text goes to chooseExportFile as the name shown so far. "Indul" is only ever
// enabled here, never disabled.
void ExportForm::SpeedButton1Click() {
  // A cancel leaves the name empty; the rules then keep the name shown so far.
  SaveDialog1.fileName.clear();
  SaveDialog1.execute(this);
  const ExportFileChoice c = chooseExportFile(SaveDialog1.fileName, SaveDialog1.filterIndex, Label8->text());
  Label8->setText(c.name);
  Label7->setText(c.type);
  if (c.name != kNotGiven) BitBtn2->setEnabled(true);
}

// The type label decides the writer. Any other text, such as kNotGiven, does nothing.
void ExportForm::BitBtn2Click() {
  forms::runGuarded(this, [this] {
    if (Label7->text() == kCsvType)
      WriteCsvFile();
    else if (Label7->text() == kTextType)
      WriteTextReport();
  });
}

void ExportForm::BitBtn1Click() {
  forms::CloseFormClick(this);
}

// paths must not be empty: its first entry is the main file, and only that file is asked about
// before being overwritten.
void ExportForm::runWriter(const QStringList &paths, const std::function<void(ExportFiles &)> &begin,
                           const std::function<void(ExportFiles &, LostCharacters &)> &writeRow) {
  const QFileInfo main(paths.constFirst());
  // A folder of that name is not a file to replace: the writer reports it below.
  if (main.exists() && !main.isDir() && !forms::askYesNo(kOverwriteQuestion, kOverwriteCaption)) return;
  // ExportFiles is local to this block, so leaving it through any exception destroys it before
  // commit and leaves every old file in place.
  try {
    ExportFiles files(paths);
    begin(files);
    storage::Table &t = table();
    // The range is reset from the record count at this moment, not the one reset() saw when the
    // form was shown.
    ProgressBar1->setRange(0, std::max(1, t.recordCount()));
    int n = 0;
    LostCharacters lost;
    for (t.first(); !t.eof(); t.next()) {
      // This is the 1-based number of the row being written, so writeRow can record where the
      // first lost character was.
      lost.current = n + 1;
      writeRow(files, lost);
      ++n;
      Label10->setText(QString::number(n));
      // The percentage is recomputed from n and the record count after every row.
      Label12->setText(QString::number(progressPercent(n, t.recordCount())) + QStringLiteral(" %"));
      ProgressBar1->setValue(n);
    }
    // Nothing is replaced before this point. If commit throws, the error goes through the same
    // catch.
    files.commit();
    // Written whole, but not as it stands: the user learns it at once, not from the file.
    if (lost.count > 0) {
      Label12->setText(lostCharactersResult(lost));
      forms::showMessage(lostCharactersText(lost), kLostCharactersCaption);
    }
  } catch (const ExportFileError &e) {
    showFailed();
    forms::showMessage(e.text(), kExportErrorCaption);
  } catch (...) {
    showFailed();
    throw;
  }
}

// runWriter calls this on both of its failure paths.
void ExportForm::showFailed() {
  // The counters moved row by row, but nothing of it was written.
  Label10->setText(QStringLiteral("0"));
  Label12->setText(kFailed);
  ProgressBar1->setValue(0);
}

// Each objectName matches the global instance that uses the definition. The CSV file set and the
// text report come from the builder functions declared in export_forms.h.
ExportDef habitatExport() {
  return {QStringLiteral("Form37"), QStringLiteral("Élőhely adatok exportálása:"),
          &TDataModule2::tbl_T_Elohely, habitatCsvFiles(), habitatTextReport()};
}

ExportDef fishExport() {
  return {QStringLiteral("Form38"), QStringLiteral("Hal adatok exportálása:"), &TDataModule2::tbl_T_Hal,
          fishCsvFiles(), fishTextReport()};
}

ExportDef placeExport() {
  return {QStringLiteral("Form39"), QStringLiteral("Horgászhely adatok exportálása:"),
          &TDataModule2::tbl_T_Horgaszhely, placeCsvFiles(), placeTextReport()};
}

ExportDef methodExport() {
  return {QStringLiteral("Form40"), QStringLiteral("Horgász módszer adatok exportálása:"),
          &TDataModule2::tbl_T_Hmodszer, methodCsvFiles(), methodTextReport()};
}

ExportDef tackleExport() {
  // The tackle, groundbait and bait exports share one text report definition, itemTextReport, and
  // differ only in table and CSV files.
  return {QStringLiteral("Form41"), QStringLiteral("Felszerelés adatok exportálása:"),
          &TDataModule2::tbl_T_Felsz, tackleCsvFiles(), itemTextReport()};
}

ExportDef groundbaitExport() {
  return {QStringLiteral("Form42"), QStringLiteral("Etetőanyag adatok exportálása:"),
          &TDataModule2::tbl_T_Eanyag, groundbaitCsvFiles(), itemTextReport()};
}

ExportDef baitExport() {
  return {QStringLiteral("Form43"), QStringLiteral("Csali adatok exportálása:"), &TDataModule2::tbl_T_Csali,
          baitCsvFiles(), itemTextReport()};
}

// The catch export walks tbl_F. Its CSV set holds the trips file and its companion files.
ExportDef catchExport() {
  return {QStringLiteral("Form44"), QStringLiteral("Fogás eredmény adatok exportálása:"),
          &TDataModule2::tbl_F, catchCsvFiles(), catchTextReport()};
}

}  // namespace queries
