/*
 * Builds the tabular address view on MasterForm. The top panel holds a navigator with only the
 * move buttons, a "Normál" button that opens the record view Form129, the record count and the
 * close button. Below it is a read-only grid of all thirteen address columns. A popup menu on the
 * grid has one checkable item per column in the same order, so an item's index is its column's
 * index. The ticks in ColumnItems are the record of which columns show: clicking an item, showing
 * the form and each model reset apply them to the grid.
 */
#include "books/address_table_form.h"

#include "books/address_book.h"
#include "books/address_view_form.h"
#include "platform/dbctrls/db_grid.h"
#include "platform/dbctrls/db_navigator.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/hints.h"
#include "platform/forms/idioms.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

TForm130 *Form130 = nullptr;

using forms::named;

namespace {

struct Column {
  int field;  // in books::kAddressFields
  int width;  // -1: the grid's default
  bool centred;
  const char *item;  // the popup item's name
};
// The grid's columns and their popup items, in order; the menu puts a line after the ends of
// the groups.
constexpr Column kColumns[TForm130::kColumnCount] = {
    {books::kNev, 350, false, "Nv1"},      {books::kTip, 100, false, "pus1"},
    {books::kIrsz, -1, true, "Irszm1"},    {books::kTelep, 270, false, "elepls1"},
    {books::kUtca, 200, false, "Utca1"},   {books::kHazsz, 85, true, "Hzszm1"},
    {books::kTel, 100, false, "elefon1"},  {books::kFax, 100, false, "Fax1"},
    {books::kEmail, 300, false, "Email1"}, {books::kWww, 360, false, "Internet1"},
    {books::kEa, 220, false, "EgybA1"},    {books::kEb, 220, false, "EgybB1"},
    {books::kEc, 220, false, "EgybC1"},
};
// Menu indexes after which a separator is drawn: after the name (0), the type (1), the house
// number (5), the fax (7) and the web address (9).
constexpr int kGroupEnds[] = {0, 1, 5, 7, 9};

std::vector<dbctrls::GridColumn> gridColumns() {
  std::vector<dbctrls::GridColumn> out;
  for (const Column &c : kColumns) {
    const books::AddressField &f = books::kAddressFields[std::size_t(c.field)];
    dbctrls::GridColumn g{QString::fromLatin1(f.field), QString::fromUtf8(f.label), c.width,
                          (c.centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter};
    if (c.field == books::kNev) g.color = QApplication::palette().color(QPalette::ToolTipBase);
    out.push_back(g);
  }
  return out;
}

}  // namespace

TForm130::TForm130(QWidget *parent)
    : masterdata::MasterForm("Form130", QStringLiteral(" Címtár megjelenítés - Táblázatos:"),
                             books::addressTable(), parent) {
  setClientSize(QSize(900, 560));
}

void TForm130::buildTopPanel(QHBoxLayout *top) {
  using dbctrls::NavButton;
  DBNavigator1 = named(new dbctrls::DbNavigator(this), "DBNavigator1");
  DBNavigator1->setDataSource(books::kAddressSource);
  DBNavigator1->setVisibleButtons({NavButton::First, NavButton::Prior, NavButton::Next, NavButton::Last});
  BitBtn2 = named(new QPushButton(QStringLiteral("Normál"), this), "BitBtn2");
  forms::setHint(BitBtn2, QStringLiteral("Váltás normál nézetre !"));
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  top->addWidget(DBNavigator1);
  top->addWidget(BitBtn2);
  top->addStretch(1);
  addCount(top);
  top->addStretch(1);
  addCloseButton(top);
}

void TForm130::buildFields(QWidget *panel) {
  auto *layout = new QVBoxLayout(panel);
  DBGrid1 = named(new dbctrls::DbGrid(panel), "DBGrid1");
  DBGrid1->setDataSource(books::kAddressSource);
  DBGrid1->setColumns(gridColumns());
  DBGrid1->setReadOnly(true);
  forms::setHint(DBGrid1, QStringLiteral("Használja a jobb egér gombot|Oszlopok megjelenítéséhez és "
                                         "elrejtéséhez használja a jobb egér gombot !"));
  layout->addWidget(DBGrid1);

  PopupMenu1 = named(new QMenu(DBGrid1), "PopupMenu1");
  // Item i is tied to column i through the captured index, so kColumns, the grid's columns and the
  // menu must keep one order.
  for (int i = 0; i < kColumnCount; ++i) {
    const Column &c = kColumns[i];
    auto *item =
        named(new QAction(QString::fromUtf8(books::kAddressFields[std::size_t(c.field)].label), PopupMenu1),
              c.item);
    item->setCheckable(true);
    // Every item starts ticked, so applying the ticks first shows every column.
    item->setChecked(true);
    connect(item, &QAction::triggered, this, [this, i] { columnItemClick(i); });
    PopupMenu1->addAction(item);
    // A separator follows item i when i is one of kGroupEnds.
    if (std::find(std::begin(kGroupEnds), std::end(kGroupEnds), i) != std::end(kGroupEnds))
      PopupMenu1->addSeparator();
    // Kept so columnItemClick and applyColumnChoice can read the ticks by column index.
    ColumnItems[std::size_t(i)] = item;
  }
  DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(DBGrid1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &p) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(p)); });
  // The grid reads its rows again now and then (a filter, a refresh); its header then
  // forgets which columns were hidden.
  connect(DBGrid1->model(), &QAbstractItemModel::modelReset, this, [this] { applyColumnChoice(); });
}

void TForm130::FormShow() {
  forms::runGuarded(this, [this] {
    showCount();
    // Applied on each show because the ticks persist between showings.
    applyColumnChoice();
  });
}

void TForm130::columnItemClick(int column) {
  // The item's tick has turned already; the column follows it.
  DBGrid1->setColumnHidden(column, !ColumnItems.at(std::size_t(column))->isChecked());
}

void TForm130::applyColumnChoice() {
  // Sets every column, not only changed ones, because after a model reset the header shows them
  // all again.
  for (int i = 0; i < kColumnCount; ++i)
    DBGrid1->setColumnHidden(i, !ColumnItems.at(std::size_t(i))->isChecked());
}

void TForm130::BitBtn2Click() {
  forms::runGuarded(this, [] {
    // As in the search window: nothing happens when Form129 does not exist.
    if (Form129) Form129->showModal();
  });
}
