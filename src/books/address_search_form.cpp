/*
 * Builds the address search window: a name edit, "Megtekint" and "Befejezés" buttons, and a
 * read-only grid of six address columns on the address data source. buildControls creates the
 * widgets and then hands the data source, the NEV field, the edit and the grid to a
 * dbctrls::SearchForm helper. The helper also receives the grid's double-click action, which is
 * routed to DBGrid1DblClick. Viewing opens the record view Form129 modally, when that form exists.
 */
#include "books/address_search_form.h"

#include "books/address_book.h"
#include "books/address_view_form.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/hints.h"
#include "platform/forms/idioms.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

TForm131 *Form131 = nullptr;

using forms::named;

namespace {

std::vector<dbctrls::GridColumn> searchColumns() {
  struct Column {
    int field;
    int width;
  };
  // Field index and width per column. Only the name column gets the palette's tooltip base colour,
  // to set it apart.
  static constexpr Column columns[] = {{books::kNev, 350}, {books::kTip, 143},   {books::kTelep, 350},
                                       {books::kTel, 120}, {books::kEmail, 250}, {books::kWww, 350}};
  std::vector<dbctrls::GridColumn> out;
  for (const Column &c : columns) {
    const books::AddressField &f = books::kAddressFields[std::size_t(c.field)];
    dbctrls::GridColumn g{QString::fromLatin1(f.field), QString::fromUtf8(f.label), c.width};
    if (c.field == books::kNev) g.color = QApplication::palette().color(QPalette::ToolTipBase);
    out.push_back(g);
  }
  return out;
}

}  // namespace

TForm131::TForm131(QWidget *parent) : forms::TFormBase(parent) {
  setObjectName(QStringLiteral("Form131"));
  setWindowTitle(QStringLiteral(" Címtár adat keresés:"));
  resize(760, 480);
}

TForm131::~TForm131() = default;

void TForm131::buildControls() {
  auto *layout = new QVBoxLayout(this);
  auto *header = new QHBoxLayout;
  layout->addLayout(header);

  Edit1 = forms::lineEdit(this, "Edit1", 40);
  // Sized to 22 widths of 'M' in the edit's own font, so the width follows the font.
  Edit1->setMinimumWidth(Edit1->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 22);
  forms::setHint(Edit1, QStringLiteral("Keresési feltétel megadása !"));
  forms::FocusNextOnEnter(Edit1);
  header->addWidget(forms::caption(QStringLiteral("&Név:"), Edit1, this));
  header->addWidget(Edit1);
  BitBtn2 = named(new QPushButton(QStringLiteral("Megtekint"), this), "BitBtn2");
  forms::setHint(BitBtn2, QStringLiteral("Kiválasztott rekord megtekintése !"));
  header->addWidget(BitBtn2);
  header->addStretch();
  BitBtn1 = named(new QPushButton(QStringLiteral("Befejezés"), this), "BitBtn1");
  forms::setHint(BitBtn1, QStringLiteral("Befejezés !"));
  header->addWidget(BitBtn1);

  DBGrid1 = named(new dbctrls::DbGrid(this), "DBGrid1");
  DBGrid1->setDataSource(books::kAddressSource);
  DBGrid1->setColumns(searchColumns());
  DBGrid1->setReadOnly(true);
  forms::setHint(DBGrid1,
                 QStringLiteral("Dupla click: rekord megtekintése|Dupla click: rekord megtekintése !"));
  layout->addWidget(DBGrid1, 1);

  // Created only after Edit1 and DBGrid1 exist, since it is given both. It is kept in search_ so
  // it lives as long as the form.
  search_ = std::make_unique<dbctrls::SearchForm>(dbctrls::SearchForm::Parts{
      books::kAddressSource, QStringLiteral("NEV"), QStringLiteral("Címtár keresés:"), nullptr, Edit1,
      DBGrid1, [this] { DBGrid1DblClick(); }});
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
}

void TForm131::BitBtn1Click() {
  forms::CloseFormClick(this);
}

void TForm131::BitBtn2Click() {
  forms::runGuarded(this, [] {
    // When Form129 has not been created, the click does nothing. Any error goes through
    // runGuarded.
    if (Form129) Form129->showModal();
  });
}

void TForm131::DBGrid1DblClick() {
  // The double click and the "Megtekint" button share one path.
  BitBtn2Click();
}
