/*
 * A date-search window over the moon-phase table: a date field, a close button and a read-only
 * grid of date, phase percentage and waxing flag. buildControls hands the searching to a
 * SearchForm built from the field, the grid and three callbacks. FormShow forwards to that
 * SearchForm, so the controls must be built before the first show, or search_ is still null. A
 * double click opens Form140 modally, which shows the moon table's current day.
 */
#include "books/moon_search_form.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

#include "books/moon_view_form.h"
#include "platform/forms/date_picker.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/hints.h"
#include "platform/forms/idioms.h"

TForm139 *Form139 = nullptr;

namespace {

// The grid and the search both use this one name, so they work on the same data source.
const QString kDataSource = QStringLiteral("dsr_T_Holdf");

// The grid's three columns; the date on the info colour, the percentage on light green.
std::vector<dbctrls::GridColumn> moonColumns() {
  // The columns are 100, 85 and 90 pixels wide, all centred. The date column takes the palette's
  // tooltip colour, so it follows the theme.
  const Qt::Alignment centred = Qt::AlignCenter;
  dbctrls::GridColumn date{QStringLiteral("DAT"), QStringLiteral("Dátum"), 100, centred};
  date.color = QApplication::palette().color(QPalette::ToolTipBase);
  dbctrls::GridColumn phase{QStringLiteral("PHASE"), QStringLiteral("Fázis - %"), 85, centred};
  phase.color = QColor(0xcc, 0xff, 0xcc);
  dbctrls::GridColumn waxing{QStringLiteral("NOV"), QStringLiteral("Növekvő"), 90, centred};
  return {date, phase, waxing};
}

}  // namespace

TForm139::TForm139(QWidget *parent) : forms::TFormBase(parent) {
  setObjectName(QStringLiteral("Form139"));
  setWindowTitle(QStringLiteral("Holdfázis adatok keresése:"));
  resize(340, 520);
}

TForm139::~TForm139() = default;

void TForm139::buildControls() {
  using forms::named;
  auto *layout = new QVBoxLayout(this);
  auto *header = new QHBoxLayout;
  layout->addLayout(header);

  Edit1 = named(new QLineEdit(this), "Edit1");
  // A date in its longest written form, "2026. 05. 18.", held and shown whole.
  Edit1->setMaxLength(13);
  // The width is the template's advance plus 24 pixels, so a full date fits in the field's current
  // font.
  Edit1->setFixedWidth(Edit1->fontMetrics().horizontalAdvance(QStringLiteral("0000. 00. 00.")) + 24);
  forms::setHint(Edit1, QStringLiteral("Keresendő dátum megadása (éééé.hh.nn) !"));
  forms::FocusNextOnEnter(Edit1);
  Label1 = named(new QLabel(QStringLiteral("Dátum:"), this), "Label1");
  Label1->setBuddy(Edit1);
  header->addWidget(Label1);
  header->addWidget(Edit1);
  header->addStretch();

  BitBtn1 = named(new QPushButton(QStringLiteral("Befejezés"), this), "BitBtn1");
  forms::setHint(BitBtn1, QStringLiteral("Befejezés !"));
  header->addWidget(BitBtn1);

  DBGrid1 = named(new dbctrls::DbGrid(this), "DBGrid1");
  DBGrid1->setDataSource(kDataSource);
  DBGrid1->setColumns(moonColumns());
  DBGrid1->setReadOnly(true);
  DBGrid1->setShowGrid(true);
  forms::setHint(
      DBGrid1,
      QStringLiteral(
          "Dupla klikk: Holdfázis adatok megtekintése|Dupla klikk: Holdfázis adatok megtekintése !"));
  layout->addWidget(DBGrid1, 1);

  // SearchForm owns the search. Typed text becomes a key through dateSearchKey, and text that
  // gives no date gets dateSearchRefusal's answer under the date picker's caption. A double click
  // in the grid reaches DBGrid1DblClick through openViewForm.
  search_ = std::make_unique<dbctrls::SearchForm>(dbctrls::SearchForm::Parts{
      .dataSourceName = kDataSource,
      .indexName = QStringLiteral("DAT"),
      .caption = QStringLiteral("Holdfázis keresés:"),
      .searchField = Edit1,
      .grid = DBGrid1,
      .openViewForm = [this] { DBGrid1DblClick(); },
      // The days are keyed by their stored date: "2026.5.18" finds 2026.05.18.
      .searchKey = [](const QString &typed) { return forms::dateSearchKey(typed); },
      // A text that gives no date says so, and the day shown stays.
      .refusal = [](const QString &typed) { return forms::dateSearchRefusal(typed); },
      .refusalCaption = forms::DatePicker::kCaption,
  });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
}

void TForm139::FormShow() {
  forms::runGuarded(this, [this] { search_->FormShow(); });
}

void TForm139::DBGrid1DblClick() {
  forms::runGuarded(this, [] {
    // While Form140 is null, a double click does nothing.
    if (Form140) forms::ShowFormModalClick(Form140);
  });
}

void TForm139::BitBtn1Click() {
  forms::CloseFormClick(this);
}
