/*
 * Builds and runs TForm93, the window of the other-criteria filter. Each of the five rows pairs a
 * criterion box, an operator box and a value edit. rowTexts reads them for the preview, rebuilt
 * whenever a row control loses focus, and for the run. BitBtn2Click checks the rows with
 * criteriaRefusal, refuses while v_efilt is on, runs the marking with a progress callback and then
 * keeps the rows as lastRun_. Reset and clear both remove the marks and turn v_efilt off. FormShow
 * brings lastRun_ back only while the catch log's filter is still the marks filter.
 */
#include "queries/other_criteria_form.h"

#include "catchlog/catch_browse_form.h"
#include "datastore/data_module.h"
#include "datastore/main_fields.h"
#include "platform/dbctrls/table_idioms.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/hints.h"
#include "platform/forms/idioms.h"
#include "platform/forms/messages.h"
#include "platform/storage/table.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

TForm93 *Form93 = nullptr;

const QString TForm93::kAttention = QStringLiteral("Figyelem:");

namespace {

// v_efilt of the main window; a window tested without one keeps its own.
bool &efilt() {
  // A static fallback so callers can write through the reference even with no main window; its
  // value lasts for the process.
  static bool alone = false;
  datastore::MainWindowFields *f = datastore::mainWindowFields();
  return f ? f->v_efilt : alone;
}

// The catch browse's count label follows the catch log while the browse shows.
void showBrowseCount() {
  // Updated only when the browse exists and is visible and the data module exists.
  if (Form64 && Form64->isVisible() && DataModule2)
    dbctrls::ShowRecordCount(Form64->Label2, *DataModule2->tbl_F);
}

// Draws a piece of the bracket that joins the rows to the logic choice: vertical pieces 4 px wide,
// horizontal stubs 14 px.
QFrame *bracketLine(QWidget *parent, const char *name, bool vertical) {
  auto *f = forms::named(new QFrame(parent), name);
  f->setFrameShape(vertical ? QFrame::VLine : QFrame::HLine);
  f->setFrameShadow(QFrame::Plain);
  f->setLineWidth(2);
  if (vertical)
    f->setFixedWidth(4);
  else
    f->setFixedWidth(14);
  return f;
}

}  // namespace

TForm93::TForm93(QWidget *parent) : forms::TFormBase(parent) {
  setObjectName(QStringLiteral("Form93"));
  setWindowTitle(QStringLiteral("Fogás eredmény (horgászat) adatok szűrése /egyéb/:"));
  resize(720, 430);
}

TForm93::~TForm93() {
  if (Form93 == this) Form93 = nullptr;
}

QComboBox *TForm93::criterionBox(int row) {
  // row must be 0 to 4; the rows run top to bottom, e.g. row 2 is ComboBox7.
  QComboBox *boxes[] = {ComboBox1, ComboBox4, ComboBox7, ComboBox10, ComboBox13};
  return boxes[row];
}

QComboBox *TForm93::operatorBox(int row) {
  QComboBox *boxes[] = {ComboBox2, ComboBox5, ComboBox8, ComboBox11, ComboBox14};
  return boxes[row];
}

QLineEdit *TForm93::valueEdit(int row) {
  QLineEdit *edits[] = {Edit1, Edit2, Edit3, Edit4, Edit5};
  return edits[row];
}

// The texts are taken untrimmed, as the controls hold them; criteriaRefusal and the preview do
// their own trimming.
queries::CriteriaRows TForm93::rowTexts() {
  queries::CriteriaRows rows;
  for (int i = 0; i < 5; ++i)
    rows[static_cast<std::size_t>(i)] = {criterionBox(i)->currentText(), operatorBox(i)->currentText(),
                                         valueEdit(i)->text()};
  return rows;
}

void TForm93::buildControls() {
  // All these arrays are parallel: index i is row i+1 of the window.
  const char *criterionNames[] = {"ComboBox1", "ComboBox4", "ComboBox7", "ComboBox10", "ComboBox13"};
  const char *operatorNames[] = {"ComboBox2", "ComboBox5", "ComboBox8", "ComboBox11", "ComboBox14"};
  const char *editNames[] = {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5"};
  const char *labelNames[] = {"Label3", "Label4", "Label5", "Label6", "Label7"};
  const char *stubNames[] = {"Panel3", "Panel4", "Panel5", "Panel6", "Panel7"};
  forms::Lazy<QComboBox> *criteria[] = {&ComboBox1, &ComboBox4, &ComboBox7, &ComboBox10, &ComboBox13};
  forms::Lazy<QComboBox> *operators[] = {&ComboBox2, &ComboBox5, &ComboBox8, &ComboBox11, &ComboBox14};
  forms::Lazy<QLineEdit> *edits[] = {&Edit1, &Edit2, &Edit3, &Edit4, &Edit5};

  auto *rowsGrid = new QGridLayout;
  rowsGrid->setHorizontalSpacing(6);
  QList<QWidget *> order;
  for (int i = 0; i < 5; ++i) {
    *criteria[i] = forms::freeCombo(this, criterionNames[i], 40, queries::otherCriterionCaptions());
    (*criteria[i])->setMinimumWidth(230);
    auto *op = forms::named(new QComboBox(this), operatorNames[i]);
    op->addItems(queries::otherCriterionOperators());
    // No operator is chosen until the user picks one, and an empty operator leaves the row
    // incomplete.
    op->setCurrentIndex(-1);
    op->setMinimumWidth(64);
    *operators[i] = op;
    *edits[i] = forms::lineEdit(this, editNames[i], 40);
    RowLabels[static_cast<std::size_t>(i)] =
        forms::named(new QLabel(QString::number(i + 1) + u'.', this), labelNames[i]);
    RowLabels[static_cast<std::size_t>(i)]->setBuddy(*criteria[i]);
    (*criteria[i])->setAccessibleName(QStringLiteral("%1. feltétel").arg(i + 1));
    op->setAccessibleName(QStringLiteral("%1. reláció").arg(i + 1));
    (*edits[i])->setAccessibleName(QStringLiteral("%1. érték").arg(i + 1));
    rowsGrid->addWidget(RowLabels[static_cast<std::size_t>(i)], i, 0);
    rowsGrid->addWidget(*criteria[i], i, 1);
    rowsGrid->addWidget(op, i, 2);
    rowsGrid->addWidget(*edits[i], i, 3);
    rowsGrid->addWidget(bracketLine(this, stubNames[i], false), i, 4);
    // The row controls in tab order, used below for Enter-to-next and the focus-out preview.
    order << *criteria[i] << op << *edits[i];
  }
  rowsGrid->setColumnStretch(3, 1);
  // The bracket from the rows to the logic word.
  rowsGrid->addWidget(bracketLine(this, "Panel8", true), 0, 5, 5, 1);
  rowsGrid->addWidget(bracketLine(this, "Panel9", false), 2, 6);
  RadioButton1 = forms::named(new QRadioButton(QStringLiteral("És"), this), "RadioButton1");
  RadioButton2 = forms::named(new QRadioButton(QStringLiteral("Vagy"), this), "RadioButton2");
  // And is the default, the same one resetForm restores.
  RadioButton1->setChecked(true);
  auto *logic = new QVBoxLayout;
  logic->addWidget(RadioButton1);
  logic->addWidget(RadioButton2);
  rowsGrid->addLayout(logic, 1, 7, 3, 1);

  auto *conditionBox = new QGroupBox(QStringLiteral(" Szűrési feltétel "), this);
  Memo1 = forms::named(new QPlainTextEdit(conditionBox), "Memo1");
  Memo1->setReadOnly(true);
  Memo1->setAccessibleName(QStringLiteral("Szűrési feltétel"));
  // Tall enough for five text lines, one per possible preview row, plus a margin.
  Memo1->setFixedHeight(Memo1->fontMetrics().lineSpacing() * 5 + 14);
  Panel10 = forms::named(new QLabel(conditionBox), "Panel10");
  Panel10->setFrameShape(QFrame::Panel);
  Panel10->setFrameShadow(QFrame::Sunken);
  Panel10->setAlignment(Qt::AlignCenter);
  Panel10->setFixedWidth(70);
  auto *conditionLayout = new QHBoxLayout(conditionBox);
  conditionLayout->addWidget(Memo1, 1);
  conditionLayout->addWidget(Panel10, 0, Qt::AlignTop);

  auto *procedureBox = new QGroupBox(QStringLiteral(" Eljárás "), this);
  ProgressBar1 = forms::named(new QProgressBar(procedureBox), "ProgressBar1");
  ProgressBar1->setTextVisible(false);
  // A range of 0 to 1 keeps the idle bar from showing a busy animation.
  ProgressBar1->setRange(0, 1);
  Label8 = forms::named(new QLabel(QStringLiteral("Adatgyűjtés:"), procedureBox), "Label8");
  Label8->setBuddy(ProgressBar1);
  Label9 = forms::named(new QLabel(QStringLiteral("0%"), procedureBox), "Label9");
  // Wide enough for "100%", the longest text the label gets, so the layout does not jump.
  Label9->setMinimumWidth(Label9->fontMetrics().horizontalAdvance(QStringLiteral("100%")) + 4);
  Label9->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  auto *procedureLayout = new QHBoxLayout(procedureBox);
  procedureLayout->addWidget(Label8);
  procedureLayout->addWidget(ProgressBar1, 1);
  procedureLayout->addWidget(Label9);

  Label1 = forms::named(new QLabel(QStringLiteral("Feltételnek megfelelő rekordok sz."), this), "Label1");
  Label2 = forms::named(new QLabel(QStringLiteral("0"), this), "Label2");
  auto *countLayout = new QHBoxLayout;
  countLayout->addWidget(Label1);
  countLayout->addWidget(Label2);
  countLayout->addStretch(1);

  BitBtn2 = forms::named(new QPushButton(QStringLiteral("Beállít"), this), "BitBtn2");
  BitBtn3 = forms::named(new QPushButton(QStringLiteral("Alaphelyzet"), this), "BitBtn3");
  SpeedButton1 = forms::named(new QToolButton(this), "SpeedButton1");
  SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_DialogDiscardButton));
  BitBtn1 = forms::named(new QPushButton(QStringLiteral("Befejezés"), this), "BitBtn1");
  forms::setHint(BitBtn2, QStringLiteral("Szűrés|Megadott szűrési feltétel beállítása !"),
                 forms::ToolTip::Hide);
  forms::setHint(BitBtn3, QStringLiteral("Alaphelyzet|Szűrési beállítások elvetése !"), forms::ToolTip::Hide);
  // SpeedButton1 carries only an icon, and its hint is the only one set here without
  // ToolTip::Hide.
  forms::setHint(SpeedButton1, QStringLiteral("Filter törlése|Beállított szűrési feltétel törlése !"));
  forms::setHint(BitBtn1, QStringLiteral("Befejezés !"), forms::ToolTip::Hide);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(BitBtn2);
  buttons->addWidget(BitBtn3);
  buttons->addWidget(SpeedButton1);
  buttons->addStretch(1);
  buttons->addWidget(BitBtn1);

  auto *layout = new QVBoxLayout(this);
  layout->addLayout(rowsGrid);
  layout->addWidget(conditionBox);
  layout->addWidget(procedureBox);
  layout->addLayout(countLayout);
  layout->addStretch(1);
  layout->addLayout(buttons);

  // Enter moves focus on, and losing focus rebuilds the preview through eventFilter.
  for (QWidget *w : order) {
    forms::FocusNextOnEnter(w);
    w->installEventFilter(this);
  }
  RadioButton1->installEventFilter(this);
  RadioButton2->installEventFilter(this);
  // Both radio buttons run the same handler, which reads which one is checked.
  connect(RadioButton1, &QRadioButton::clicked, this, [this] { RadioButton1Click(); });
  connect(RadioButton2, &QRadioButton::clicked, this, [this] { RadioButton1Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
  connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
}

bool TForm93::eventFilter(QObject *watched, QEvent *e) {
  // Losing focus to a popup, such as a combo box opening its own list, does not count as leaving
  // the row.
  if (e->type() == QEvent::FocusOut && static_cast<QFocusEvent *>(e)->reason() != Qt::PopupFocusReason) {
    if (watched == RadioButton1 || watched == RadioButton2)
      RadioButton1Click();
    else
      ComboBox1Exit();
  }
  // The event always passes on to the base class; nothing is consumed here.
  return forms::TFormBase::eventFilter(watched, e);
}

template <class F>
void TForm93::guarded(F &&f) {
  forms::runGuarded(this, std::forward<F>(f));
}

void TForm93::showCount(bool visible) {
  Label1->setVisible(visible);
  Label2->setVisible(visible);
}

void TForm93::showWalked(int walked, int total) {
  // A maximum of 0 would make the bar a busy animation.
  ProgressBar1->setMaximum(std::max(1, total));
  ProgressBar1->setValue(walked);
  const QString percent = queries::walkedPercent(walked, total);
  // Work past this point happens at most once per whole percent.
  if (percent == Label9->text()) return;
  Label9->setText(percent);
  // The walk runs without the event loop, so what is on screen is painted here: at a frame
  // rate and at the end, since painting every percent would cost more than a short walk.
  if (ProgressBar1->updatesEnabled()) return;
  // Mid-walk repaints are at least 40 ms apart; the last step (walked == total) and a clock not
  // yet started always paint.
  if (walked < total && paintClock_.isValid() && paintClock_.elapsed() < 40) return;
  // Updates are switched on only long enough for the repaint to draw, then off again for the rest
  // of the walk.
  ProgressBar1->setUpdatesEnabled(true);
  ProgressBar1->repaint();
  Label9->repaint();
  ProgressBar1->setUpdatesEnabled(false);
  paintClock_.restart();
}

void TForm93::clearRows() {
  for (int i = 0; i < 5; ++i) {
    forms::resetCombo(criterionBox(i));
    operatorBox(i)->setCurrentIndex(-1);
    valueEdit(i)->clear();
  }
}

void TForm93::resetForm() {
  // Label9 and the count labels are left alone; each caller sets them.
  clearRows();
  Panel10->clear();
  Memo1->clear();
  RadioButton1->setChecked(true);
  ProgressBar1->setRange(0, 1);
  ProgressBar1->setValue(0);
}

void TForm93::FormShow() {
  guarded([this] {
    storage::Table &catchLog = *DataModule2->tbl_F;
    // An inactive catch log counts as unfiltered, so its filter is not read for the count.
    const bool filtered = catchLog.isActive() && catchLog.filtered();
    if (filtered) dbctrls::ShowRecordCount(Label2, catchLog);
    showCount(filtered);
    resetForm();
    Label9->setText(QStringLiteral("0%"));
    BitBtn2->setEnabled(true);
    // While the last run's selection is the catch log's filter, its rows show what is in force;
    // rows left without a run are not shown again.
    if (efilt() && filtered && catchLog.filter() == queries::markedTripsFilter()) showRun(lastRun_);
  });
}

void TForm93::showRun(const Run &run) {
  for (int i = 0; i < 5; ++i) {
    const queries::CriteriaRowText &r = run.rows[static_cast<std::size_t>(i)];
    QComboBox *criterion = criterionBox(i);
    // findText gives -1 for a caption outside the list; setEditText then puts the typed caption
    // back, so an unknown caption still shows.
    criterion->setCurrentIndex(criterion->findText(r.criterion, Qt::MatchExactly | Qt::MatchCaseSensitive));
    criterion->setEditText(r.criterion);
    operatorBox(i)->setCurrentIndex(operatorBox(i)->findText(r.op, Qt::MatchExactly));
    valueEdit(i)->setText(r.value);
  }
  (run.logic == queries::CriteriaLogic::And ? RadioButton1 : RadioButton2)->setChecked(true);
  // Rebuilds the preview and the logic word from the restored rows.
  ComboBox1Exit();
}

void TForm93::ComboBox1Exit() {
  const QStringList lines = queries::BuildCriteriaPreview(rowTexts());
  Memo1->setPlainText(lines.join(u'\n'));
  // The logic word changes only while there is a preview; when the preview turns empty Panel10
  // keeps its last word.
  if (!lines.isEmpty()) RadioButton1Click();
}

void TForm93::RadioButton1Click() {
  if (Memo1->toPlainText().isEmpty()) return;
  Panel10->setText(RadioButton1->isChecked() ? QStringLiteral("ÉS") : QStringLiteral("VAGY"));
}

void TForm93::BitBtn2Click() {
  guarded([this] {
    const queries::CriteriaRows rows = rowTexts();
    if (QString reason = queries::criteriaRefusal(rows); !reason.isEmpty()) {
      // Why, as a line of its own under the window's words, as the other filter windows say it.
      reason[0] = reason[0].toUpper();
      return forms::showMessage(QStringLiteral("Hibás a szűrési feltétel !!!\n") + reason, kAttention);
    }
    // While a run's marks are in force a new run is refused until they are cleared.
    if (efilt())
      return forms::showMessage(
          QStringLiteral("Szűrési feltétel már be van állítva (előbb törölni kell) !!!"), kAttention);
    const auto logic = RadioButton1->isChecked() ? queries::CriteriaLogic::And : queries::CriteriaLogic::Or;
    // Kept disabled after a successful run; reset, clear and FormShow enable it again.
    BitBtn2->setEnabled(false);
    int marked = 0;
    try {
      forms::HourglassCursor hourglass;
      // Shows 0 of 0 as "0%" with a maximum of 1, before the bar stops painting itself.
      showWalked(0, 0);
      // The bar would paint itself at every step of the walk; it is painted once a percent.
      ProgressBar1->setUpdatesEnabled(false);
      paintClock_.start();
      marked = queries::runOtherCriteria(*DataModule2, rows, logic,
                                         [this](int walked, int total) { showWalked(walked, total); });
      ProgressBar1->setUpdatesEnabled(true);
    } catch (...) {
      // Nothing was changed: the user may correct the rows and run again.
      ProgressBar1->setUpdatesEnabled(true);
      BitBtn2->setEnabled(true);
      // The hourglass has already gone with its scope; the error passes on to guarded.
      throw;
    }
    // Set only after the run returned, so a failed run leaves v_efilt off.
    efilt() = true;
    // Kept for FormShow, which shows these rows again while their marks are the catch log's
    // filter.
    lastRun_ = {rows, logic};
    Label2->setText(QString::number(marked));
    showCount(true);
    showBrowseCount();
  });
}

void TForm93::BitBtn3Click() {
  guarded([this] {
    forms::HourglassCursor hourglass;
    showCount(false);
    resetForm();
    Label9->setText(QStringLiteral("0%"));
    // efilt() is passed by reference, so ClearOtherCriteriaMarks turns it off only after its
    // transaction.
    queries::ClearOtherCriteriaMarks(*DataModule2->tbl_F, efilt());
    showBrowseCount();
    BitBtn2->setEnabled(true);
  });
}

void TForm93::SpeedButton1Click() {
  guarded([this] {
    storage::Table &catchLog = *DataModule2->tbl_F;
    // Marks left without the filter (after a backup, or from an earlier run) must be clearable too.
    if (!catchLog.filtered() && !efilt() && !queries::hasOtherCriteriaMarks(catchLog))
      return forms::showMessage(QStringLiteral("Nincs beállított szűrési feltétel !!!"), kAttention);
    {
      forms::HourglassCursor hourglass;
      showCount(false);
      resetForm();
      queries::ClearOtherCriteriaMarks(catchLog, efilt());
      showBrowseCount();
      BitBtn2->setEnabled(true);
    }
    forms::showMessage(QStringLiteral("Beállított szűrési feltétel törölve !!!"), kAttention);
  });
}

void TForm93::BitBtn1Click() {
  // Closing goes through the shared close step.
  forms::CloseFormClick(this);
}
