#include "platform/dbctrls/filter_window.h"

#include "platform/dbctrls/data_source.h"
#include "platform/dbctrls/table_idioms.h"
#include "platform/forms/date_picker.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/hints.h"
#include "platform/forms/idioms.h"
#include "platform/forms/messages.h"
#include "platform/forms/typed_time.h"
#include "platform/storage/filter.h"

#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace dbctrls {

const QString FilterWindow::kRefused = QStringLiteral("Hibás a szűrési feltétel !!!");
const QString FilterWindow::kRefusedCaption = QStringLiteral("Szűrő beállítása:");
const QString FilterWindow::kOn = QStringLiteral("Bekapcsolva");
const QString FilterWindow::kOff = QStringLiteral("Kikapcsolva");

namespace {

// Inputs take any text of any length: the field and logic boxes also what is not listed.
constexpr int kUnlimited = 32767;

QByteArray controlName(const char *kind, int number) {
  return QByteArray(kind) + QByteArray::number(number);
}

QComboBox *rowCombo(QWidget *parent, const char *kind, int number, const QStringList &items) {
  QComboBox *box = forms::freeCombo(parent, controlName(kind, number).constData(), kUnlimited, items);
  // Captions and logic words are compared exactly, so a text typed in another letter case must
  // stay as typed: neither the completion nor Enter may turn "nemes hal" into "Nemes Hal".
  box->completer()->setCaseSensitivity(Qt::CaseSensitive);
  return box;
}

const ValueKindField *kindField(const std::vector<ValueKindField> &fields, const QString &caption) {
  const QString c = caption.trimmed();
  for (const ValueKindField &f : fields)
    if (f.caption == c) return &f;
  return nullptr;
}

std::optional<QString> storedForm(ValueKind kind, const QString &typed) {
  switch (kind) {
    case ValueKind::Date:
      return forms::storedDateText(typed);
    case ValueKind::MonthDay:
      return forms::storedMonthDayText(typed);
    case ValueKind::Time:
      return forms::storedTimeText(typed);
  }
  return std::nullopt;
}

// The widest text of the list in the box's font, so that every caption shows whole.
int widthFor(const QComboBox *box, const QStringList &texts) {
  int width = 0;
  for (const QString &t : texts) width = std::max(width, box->fontMetrics().horizontalAdvance(t));
  return width;
}

}  // namespace

QString filterRefusal(const storage::StorageError &e, const FilterFields &fields) {
  // Why the table refused the text, as a line of its own under the window's words; a field it
  // names is called as the window's rows call it.
  const auto *filterError = dynamic_cast<const storage::FilterError *>(&e);
  QString reason = filterError ? filterError->reason() : e.message();
  if (filterError && !filterError->field().isEmpty()) {
    const auto f = std::find_if(fields.begin(), fields.end(), [&](const FilterField &candidate) {
      return candidate.field.compare(filterError->field(), Qt::CaseInsensitive) == 0;
    });
    if (f != fields.end()) reason = filterError->reasonNaming(f->caption);
  }
  if (!reason.isEmpty()) reason[0] = reason[0].toUpper();
  return FilterWindow::kRefused + u'\n' + reason;
}

FilterWindow::FilterWindow(FilterWindowParams params, QWidget *parent)
    : forms::TFormBase(parent), params_(std::move(params)) {
  setObjectName(params_.objectName);
  setWindowTitle(params_.windowTitle);
}

const FilterWindow::Row &FilterWindow::row(int i) {
  ensureBuilt();
  return rows_.at(static_cast<std::size_t>(i));
}

QComboBox *FilterWindow::fieldBox(int i) {
  return row(i).field;
}
QComboBox *FilterWindow::operatorBox(int i) {
  return row(i).op;
}
QLineEdit *FilterWindow::valueEdit(int i) {
  return row(i).value;
}
QComboBox *FilterWindow::logicBox(int i) {
  return row(i).logic;
}

std::vector<FilterRowTexts> FilterWindow::rowTexts() {
  std::vector<FilterRowTexts> texts;
  for (int i = 0; i < params_.rows; ++i) {
    const Row &r = row(i);
    texts.push_back({r.field->currentText(), r.op->currentText(), r.value->text(), r.logic->currentText()});
  }
  return texts;
}

storage::DataSet *FilterWindow::table() const {
  DataSource *s = findDataSource(params_.dataSource);
  return s ? s->dataSet() : nullptr;
}

void FilterWindow::buildControls() {
  // The top panel: the buttons and the filter's state.
  BitBtn2 = forms::named(new QPushButton(QStringLiteral("Beállít"), this), "BitBtn2");
  BitBtn3 = forms::named(new QPushButton(QStringLiteral("Alaphelyzet"), this), "BitBtn3");
  BitBtn1 = forms::named(new QPushButton(QStringLiteral("Befejezés"), this), "BitBtn1");
  forms::setHint(BitBtn2, params_.applyHint, forms::ToolTip::Hide);
  forms::setHint(BitBtn3, params_.resetHint, forms::ToolTip::Hide);
  forms::setHint(BitBtn1, params_.closeHint, forms::ToolTip::Hide);
  Label1 = forms::named(new QLabel(QStringLiteral("Szűrés"), this), "Label1");
  Label2 = forms::named(new QLabel(kOff, this), "Label2");
  Label1->setAlignment(Qt::AlignCenter);
  Label2->setAlignment(Qt::AlignCenter);
  QFont bold = Label2->font();
  bold.setBold(true);
  Label2->setFont(bold);
  // Wide enough for either state, so the panel does not move when it changes.
  Label2->setMinimumWidth(QFontMetrics(bold).horizontalAdvance(kOff + u' ') + 8);
  Label1->setBuddy(Label2);
  auto *state = new QVBoxLayout;
  state->setSpacing(2);
  state->addWidget(Label1);
  state->addWidget(Label2);
  auto *top = new QHBoxLayout;
  top->addWidget(BitBtn2);
  top->addWidget(BitBtn3);
  top->addStretch(1);
  top->addLayout(state);
  top->addStretch(1);
  top->addWidget(BitBtn1);

  // The rows.
  QStringList captions;
  for (const FilterField &f : params_.fields) captions << f.caption;
  const QStringList operators{QStringLiteral("<"),  QStringLiteral(">"),  QStringLiteral("="),
                              QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("<>")};
  const QStringList logicWords{QStringLiteral("And"), QStringLiteral("Or"), QStringLiteral("Xor")};
  auto *grid = new QGridLayout;
  grid->setHorizontalSpacing(6);
  QList<QWidget *> inputs;
  for (int i = 0; i < params_.rows; ++i) {
    Row r;
    const QString n = QString::number(i + 1);
    r.field = rowCombo(this, "ComboBox", 3 * i + 1, captions);
    r.op = rowCombo(this, "ComboBox", 3 * i + 2, operators);
    r.value = forms::lineEdit(this, controlName("Edit", i + 1).constData(), kUnlimited);
    r.logic = rowCombo(this, "ComboBox", 3 * i + 3, logicWords);
    r.number = forms::named(new QLabel(n + u'.', this), controlName("Label", i + 3).constData());
    r.number->setBuddy(r.field);
    r.field->setAccessibleName(QStringLiteral("%1. mező").arg(n));
    r.op->setAccessibleName(QStringLiteral("%1. reláció").arg(n));
    r.value->setAccessibleName(QStringLiteral("%1. érték").arg(n));
    r.logic->setAccessibleName(QStringLiteral("%1. logikai kapcsolat").arg(n));
    // Room for the longest caption and the arrow.
    r.field->setMinimumWidth(widthFor(r.field, captions) + 40);
    r.op->setMinimumWidth(widthFor(r.op, operators) + 44);
    r.logic->setMinimumWidth(widthFor(r.logic, logicWords) + 44);
    r.value->setMinimumWidth(160);
    grid->addWidget(r.number, i, 0);
    grid->addWidget(r.field, i, 1);
    grid->addWidget(r.op, i, 2);
    grid->addWidget(r.value, i, 3);
    grid->addWidget(r.logic, i, 4);
    inputs << r.field << r.op << r.value << r.logic;
    rows_.push_back(r);
  }
  grid->setColumnStretch(3, 1);

  // The preview and the switch.
  GroupBox1 = forms::named(new QGroupBox(QStringLiteral(" Szűrési feltétel "), this), "GroupBox1");
  Memo1 = forms::named(new QPlainTextEdit(GroupBox1), "Memo1");
  Memo1->setAccessibleName(QStringLiteral("Szűrési feltétel"));
  Memo1->setFont(bold);
  Memo1->setTabChangesFocus(true);
  QPalette tip = Memo1->palette();
  tip.setColor(QPalette::Base, tip.color(QPalette::ToolTipBase));
  tip.setColor(QPalette::Text, tip.color(QPalette::ToolTipText));
  Memo1->setPalette(tip);
  Memo1->setFixedHeight(QFontMetrics(bold).lineSpacing() * std::max(params_.rows, 3) + 14);
  RadioButton1 = forms::named(new QRadioButton(kOn, GroupBox1), "RadioButton1");
  RadioButton2 = forms::named(new QRadioButton(kOff, GroupBox1), "RadioButton2");
  RadioButton2->setChecked(true);
  auto *switches = new QVBoxLayout;
  switches->addWidget(RadioButton1);
  switches->addWidget(RadioButton2);
  switches->addStretch(1);
  auto *groupLayout = new QHBoxLayout(GroupBox1);
  groupLayout->addWidget(Memo1, 1);
  groupLayout->addLayout(switches);

  auto *layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addSpacing(6);
  layout->addLayout(grid);
  layout->addSpacing(6);
  layout->addWidget(GroupBox1);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // Tab order: the rows, then the preview group, then the buttons.
  QList<QWidget *> tabOrder = inputs;
  tabOrder << Memo1 << RadioButton1 << RadioButton2 << BitBtn2 << BitBtn3 << BitBtn1;
  QWidget *previous = nullptr;
  for (QWidget *w : tabOrder) {
    if (previous) setTabOrder(previous, w);
    previous = w;
  }
  for (QWidget *w : inputs) {
    forms::FocusNextOnEnter(w);
    w->installEventFilter(this);
  }
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
}

bool FilterWindow::eventFilter(QObject *watched, QEvent *e) {
  // A list dropped down takes the focus for a moment; the row is not left then.
  if (e->type() == QEvent::FocusOut || (e->type() == QEvent::FocusIn && params_.rebuildOnEnter)) {
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(e)->reason();
    if (reason != Qt::PopupFocusReason) ComboBox1Enter();
  }
  return forms::TFormBase::eventFilter(watched, e);
}

void FilterWindow::FormShow() {
  // Whatever became of the filter since the window last showed (an edit left without
  // "Beállít", a filter set or cleared by another window), it shows the one in force now.
  forms::runGuarded(this, [this] {
    storage::DataSet *t = table();
    Label2->setText(t && t->filtered() ? kOn : kOff);
    if (t) showFilterInForce(*t);
  });
}

FilterRowParts FilterWindow::rowParts(const FilterRowTexts &row, const FilterFields &fields) const {
  FilterRowParts parts = params_.rowWriter ? params_.rowWriter(row, fields) : standardFilterRow(row, fields);
  if (const ValueKindField *f = kindField(params_.kindFields, row.field))
    if (const std::optional<QString> stored = storedForm(f->kind, row.value)) {
      FilterRowTexts dated = row;
      dated.value = *stored;
      parts.value = filterValuePart(dated);
    }
  return parts;
}

void FilterWindow::ComboBox1Enter() {
  Memo1->setPlainText(BuildFilterPreview(rowTexts(), params_.fields,
                                         [this](const FilterRowTexts &row, const FilterFields &fields) {
                                           return rowParts(row, fields);
                                         })
                          .join(u'\n'));
}

void FilterWindow::showCounts() {
  storage::DataSet *t = table();
  if (!t) return;
  for (const auto &window : params_.countWindows) {
    QWidget *w = window ? window() : nullptr;
    if (!w || !w->isVisible()) continue;
    if (auto *label = w->findChild<QLabel *>(QStringLiteral("Label2"))) ShowRecordCount(label, *t);
  }
}

void FilterWindow::BitBtn2Click() {
  forms::runGuarded(this, [this] {
    if (params_.beforeApply && !params_.beforeApply()) return;
    storage::DataSet *t = table();
    if (!t) return;
    const QString preview = Memo1->toPlainText();
    const QString text = joinFilterPreview(preview);
    const bool on = RadioButton1->isChecked();
    try {
      t->replaceFilter(text, on);
    } catch (const storage::StorageError &e) {
      // The filter that was on stays on, and the counts with it; once the refusal is
      // answered, the window shows that filter again.
      Label2->setText(t->filtered() ? kOn : kOff);
      forms::showMessage(filterRefusal(e, params_.fields), kRefusedCaption);
      // With no filter in force the refused text stays to be mended beside "Kikapcsolva".
      if (t->filtered()) showFilterInForce(*t);
      return;
    }
    applied_ = {rowTexts(), preview, text, on};
    Label2->setText(on ? kOn : kOff);
    showCounts();
  });
}

void FilterWindow::showFilterInForce(const storage::DataSet &t) {
  // The text the table holds, on or off: the rows it was set from when this window set it; a
  // text set by another window has no rows here, and shows alone in the preview.
  const bool own = applied_.text == t.filter();
  const auto showText = [](QComboBox *box, const QString &text) {
    box->setCurrentIndex(box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    box->setEditText(text);
  };
  for (int i = 0; i < params_.rows; ++i) {
    const auto at = static_cast<std::size_t>(i);
    const FilterRowTexts shown = own && at < applied_.rows.size() ? applied_.rows[at] : FilterRowTexts{};
    const Row &r = row(i);
    showText(r.field, shown.field);
    showText(r.op, shown.op);
    r.value->setText(shown.value);
    showText(r.logic, shown.logic);
  }
  Memo1->setPlainText(own ? applied_.preview : t.filter());
  (t.filtered() ? RadioButton1 : RadioButton2)->setChecked(true);
}

void FilterWindow::BitBtn3Click() {
  for (int i = 0; i < params_.rows; ++i) {
    const Row &r = row(i);
    forms::resetCombo(r.field);
    forms::resetCombo(r.op);
    r.value->clear();
    forms::resetCombo(r.logic);
  }
  Memo1->clear();
  RadioButton2->setChecked(true);
}

void FilterWindow::BitBtn1Click() {
  forms::CloseFormClick(this);
}

}  // namespace dbctrls
