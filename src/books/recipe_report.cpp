/*
 * Builds the printed recipe's layout on the recipe table. The page header holds the title and a
 * subtitle and prints on the first page only. A detail band per dish shows its fields and the
 * ingredient column heads, and a sub-detail band prints one row per record of the ingredient
 * table. The summary band holds the preparation memo, and the standard footer prints on the last
 * page only. The title label is created empty under the name QRLabel1, so the header's accessor
 * can find it and fill in the dish's name.
 */
#include "books/recipe_report.h"

#include "datastore/data_module.h"

using report::Align;
using report::Band;
using report::band;
using report::BandKind;
using report::dataField;
using report::Element;
using report::label;
using report::Style;

TQuickReport147 *QuickReport147 = nullptr;

namespace {

constexpr Style kSmall{8};
constexpr Style kSmallBold{8, true};

// The ingredient columns: x and width of each, shared by the heads and the rows.
struct Column {
  int x, width;
  const char *head, *field;
  Align align;
};
// Each column is x, width, head, field and alignment, with an 8-point gap between columns:
// 24+200+8 = 232, 232+70+8 = 310, 310+100+8 = 418, and the last ends at 418+292 = 710, the right
// edge the title (8+700) and the memo (24+686) also keep.
constexpr Column kColumns[] = {{24, 200, "Név", "HV_NEV", Align::Left},
                               {232, 70, "Menny.", "HV_MENNY", Align::Center},
                               {310, 100, "Menny. egys.", "HV_MENNYE", Align::Left},
                               {418, 292, "Egyéb", "HV_MEGJ", Align::Left}};

// One band per dish, 134 high: the dish fields in three lines at y 8, 32 and 56, the ingredient
// count at 88, and the column heads at 114, which leaves 20 for the heads.
Band dishBand() {
  std::vector<Element> e = {
      label(8, 8, QStringLiteral("Név:")),
      dataField(48, 8, QStringLiteral("NEV"), 660, report::kBold),
      label(8, 32, QStringLiteral("Jellemző hal:")),
      dataField(104, 32, QStringLiteral("JHAL"), 400),
      label(8, 56, QStringLiteral("Elkészítési idő [perc]:")),
      dataField(168, 56, QStringLiteral("ELKIDO"), 50),
      label(240, 56, QStringLiteral("Nehézségi fok:")),
      dataField(344, 56, QStringLiteral("ELKNF"), 30),
      label(400, 56, QStringLiteral("Energia tartalom [kal.]:")),
      dataField(572, 56, QStringLiteral("ENERG"), 60),
      label(8, 88, QStringLiteral("Hozzávalók -")),
      dataField(96, 88, QStringLiteral("HVALOSZ"), 40, report::kBold),
      // A rule of hyphens to the right edge: the fixed box cuts it where the page ends.
      label(140, 88, QString(200, QLatin1Char('-')), report::kRegular,
            report::ReportTemplate::kPageWidth - 140),
  };
  // The heads take their x, width and alignment from the same entries as the data fields, so each
  // head sits over its column.
  for (const Column &c : kColumns)
    e.push_back(label(c.x, 114, QString::fromUtf8(c.head), kSmallBold, c.width, c.align));
  return band(BandKind::Detail, 134, std::move(e));
}

// The band is 16 high with its fields at y 0, and it repeats for each record of the data set
// passed to band().
Band ingredientBand(storage::DataSet *ingredients) {
  std::vector<Element> e;
  for (const Column &c : kColumns)
    e.push_back(dataField(c.x, 0, QString::fromLatin1(c.field), c.width, kSmall, c.align));
  return band(BandKind::SubDetail, 16, std::move(e), ingredients);
}

}  // namespace

TQuickReport147::TQuickReport147(TDataModule2 &dm, QObject *parent)
    : report::ReportTemplate(QStringLiteral("QuickReport147"), parent) {
  setDataSet(dm.tbl_Recept);
  // The title text is empty here: it is filled in through QRLabel1() before each preview, in a
  // 14-point style 700 wide and centred.
  Element title = label(8, 8, QString(), Style{14, true, false, true}, 700, Align::Center);
  title.name = QStringLiteral("QRLabel1");
  // Only the name is registered, so the label is found again after the band holding it has been
  // moved into bands().
  setTitleLabel(title.name);
  Band header = band(
      BandKind::PageHeader, 64,
      {title, label(8, 36, QStringLiteral("/Tárolt halétel adatai/"), report::kRegular, 700, Align::Center)});
  header.firstPageOnly = true;
  bands().push_back(std::move(header));
  bands().push_back(dishBand());
  // The ingredient rows come from tbl_Recept_hv under each dish of tbl_Recept.
  bands().push_back(ingredientBand(dm.tbl_Recept_hv));
  // The preparation in a box of most of a page under the ingredients.
  bands().push_back(band(BandKind::Summary, 590,
                         {label(8, 8, QStringLiteral("Elkészítés:")),
                          report::memoBox(24, 32, QStringLiteral("LEIRAS"), 686, 550)}));
  Band footer = report::standardPageFooter();
  // The footer prints once at the end rather than on every page.
  footer.lastPageOnly = true;
  bands().push_back(std::move(footer));
}
