#include "statistics/share_of_whole_form.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/dbctrls/field_text.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/hints.h"
#include "platform/forms/idioms.h"
#include "platform/forms/messages.h"
#include "platform/shell/modules.h"
#include "platform/storage/dataset.h"
#include "statistics/statistics_look.h"

TForm83 *Form83 = nullptr;

namespace {

constexpr int kClientWidth = 465;
constexpr int kClientHeight = 314;
constexpr int kPanelHeight = 81;

QLabel *rowLabel(const char *name, const QString &text, const QColor &color, QWidget *parent) {
  auto *l = forms::named(new QLabel(text, parent), name);
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, color);
  l->setPalette(p);
  return l;
}

}  // namespace

TForm83::TForm83(QWidget *parent) : forms::TFormBase(parent) {
  setObjectName(QStringLiteral("Form83"));
  setWindowTitle(QStringLiteral(" Egészhez viszonyítás:"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  resize(kClientWidth, kClientHeight);
}

void TForm83::buildControls() {
  setFixedSize(kClientWidth, kClientHeight);
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  Panel1 = forms::named(new QFrame(this), "Panel1");
  Panel1->setFrameShape(QFrame::Panel);
  Panel1->setFrameShadow(QFrame::Raised);
  Panel1->setFixedHeight(kPanelHeight);
  auto *panel = new QHBoxLayout(Panel1);
  panel->setContentsMargins(8, 3, 8, 3);
  auto *rows = new QGridLayout;
  rows->setVerticalSpacing(0);
  rows->setHorizontalSpacing(10);
  const QColor navy(0x00, 0x00, 0x80);
  const QColor blue(0x00, 0x00, 0xFF);
  Label1 = rowLabel("Label1", QStringLiteral("Label1"), navy, Panel1);
  Label4 = rowLabel("Label4", QStringLiteral("Label4"), blue, Panel1);
  Label2 = rowLabel("Label2", QStringLiteral("Előfordulás:"), navy, Panel1);
  Label5 = rowLabel("Label5", QStringLiteral("Label5"), blue, Panel1);
  Label3 = rowLabel("Label3", QStringLiteral("Egészhez viszonyítva [%]:"), navy, Panel1);
  Label6 = rowLabel("Label6", QStringLiteral("Label6"), blue, Panel1);
  Label14 = rowLabel("Label14", QStringLiteral("Összes típus (egész):"), navy, Panel1);
  Label11 = rowLabel("Label11", QStringLiteral("0"), blue, Panel1);
  const std::pair<QLabel *, QLabel *> pairs[] = {
      {Label1, Label4}, {Label2, Label5}, {Label3, Label6}, {Label14, Label11}};
  int r = 0;
  for (const auto &[caption, value] : pairs) {
    rows->addWidget(caption, r, 0);
    rows->addWidget(value, r, 1);
    ++r;
  }
  rows->setColumnStretch(1, 1);
  panel->addLayout(rows, 1);

  Panel3 = forms::named(new QFrame(Panel1), "Panel3");
  Panel3->setFrameShape(QFrame::VLine);
  Panel3->setFrameShadow(QFrame::Sunken);
  panel->addWidget(Panel3);

  BitBtn1 = forms::named(new QPushButton(QStringLiteral("Befejezés"), Panel1), "BitBtn1");
  BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
  forms::setHint(BitBtn1, QStringLiteral("Befejezés !"));
  panel->addWidget(BitBtn1);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  outer->addWidget(Panel1);
  // The chart module is loaded here, when the window is first built.
  chart();
}

statistics::PieChart &TForm83::chart() {
  if (!Series1.get()) {
    statistics::PieChart *made = shell::moduleFunction<statistics::CreatePieChartFn>(
        statistics::kChartModule, statistics::kCreatePieChart)(this);
    Chart1 = forms::named(made->widget(), "Chart1");
    // Below the panel, taking the rest of the window.
    static_cast<QVBoxLayout *>(layout())->addWidget(Chart1, 1);
    Series1 = made;
  }
  return *Series1;
}

void TForm83::BitBtn1Click() {
  forms::CloseFormClick(this);
}

QString TForm83::chartTitle() const {
  return const_cast<TForm83 *>(this)->chart().title();
}

void TForm83::setChartTitle(const QString &title) {
  chart().setTitle(title);
}

namespace statistics {

void ShowShareOfWhole(const ShareRequest &request) {
  TForm83 *form = Form83;
  if (!form) return;
  // No division by a whole of 0: the dialog keeps every text and visibility it had.
  const std::optional<int> p = SharePercent(request.value, request.total);
  if (!p) {
    forms::showMessage(kNotPossible, kPieCaption);
    return;
  }
  const bool column = request.mode == ShareMode::Column;
  form->Label1->setText(request.caption);
  form->Label4->setText(request.itemText);
  if (column) {
    form->Label2->setVisible(false);
    form->Label5->setVisible(false);
  } else {
    form->Label5->setText(request.countText);
  }
  form->Label6->setText(QString::number(*p));
  form->Label11->setText(AmountText(request.total));
  form->Label14->setText(request.totalCaption);
  form->setChartTitle(request.title);

  form->chart().setSlices({{request.sliceLabel, double(*p), QColor(0, 0, 255)},
                           {QStringLiteral("Egyéb"), double(100 - *p), QColor(255, 0, 0)}});

  // The count row comes back however the dialog is left.
  struct ShowCountAgain {
    TForm83 *form;
    bool on;
    ~ShowCountAgain() {
      if (!on) return;
      form->Label2->setVisible(true);
      form->Label5->setVisible(true);
    }
  } again{form, column};
  form->showModal();
}

void ShowOccurrenceShare(const QLabel *rowCount, storage::DataSet &rows, const QString &itemField,
                         const QString &countField, std::int64_t total, const ShareTexts &texts) {
  if (!ChartGuard(rowCount, kPieCaption)) return;
  const std::int64_t count = rows.fieldByName(countField).asInteger();
  ShareRequest r;
  r.mode = ShareMode::Occurrence;
  r.caption = texts.caption;
  r.itemText = dbctrls::fieldText(rows.fieldByName(itemField));
  r.countText = QString::number(count);
  r.value = count;
  r.total = total;
  r.totalCaption = texts.totalCaption;
  r.title = texts.title;
  r.sliceLabel = texts.sliceLabel;
  ShowShareOfWhole(r);
}

void ShowColumnShare(const QLabel *rowCount, storage::DataSet &rows, const QString &column,
                     const Amount &total, const ShareTexts &texts) {
  if (!ChartGuard(rowCount, kPieCaption)) return;
  const storage::Field f = rows.fieldByName(column);
  ShareRequest r;
  r.mode = ShareMode::Column;
  r.caption = texts.caption;
  r.itemText = dbctrls::fieldText(f);
  if (std::holds_alternative<double>(total))
    r.value = f.asFloat();
  else
    r.value = f.asInteger();
  r.total = total;
  r.totalCaption = texts.totalCaption;
  r.title = texts.title;
  r.sliceLabel = texts.sliceLabel;
  ShowShareOfWhole(r);
}

}  // namespace statistics
