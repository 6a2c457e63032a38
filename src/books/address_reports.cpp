/*
 * Builds the two address reports on the report template. A shared base sets the data set, a header
 * with the centred title on the first page only, and the standard footer on the last page only.
 * Each derived constructor lays out one detail band and inserts it between them. The list report
 * puts the name and twelve more fields on a grid of lines taken from a position table. The
 * single-address report stacks every field before the description in one column and gives the
 * description a memo box sized to the page.
 */
#include "books/address_reports.h"

#include "books/address_book.h"
#include "datastore/data_module.h"

using report::Align;
using report::Band;
using report::BandKind;
using report::dataField;
using report::Element;
using report::label;
using report::Style;

// Both start null; the record view's print path checks QuickReport199 before using it.
TQuickReport198 *QuickReport198 = nullptr;
TQuickReport199 *QuickReport199 = nullptr;

namespace {

// "Név:" and the other captions as the reports print them.
QString captionOf(int field) {
  // The label in kAddressFields is read as UTF-8 and a colon is appended; the field name below is
  // read as Latin-1.
  return QString::fromUtf8(books::kAddressFields[std::size_t(field)].label) + QLatin1Char(':');
}
QString fieldOf(int field) {
  return QString::fromLatin1(books::kAddressFields[std::size_t(field)].field);
}

}  // namespace

TAddressReport::TAddressReport(const QString &name, const QString &title, storage::DataSet *data,
                               QObject *parent)
    : report::ReportTemplate(name, parent) {
  setDataSet(data);
  Element titleLabel = label(8, 8, title, Style{14, true, false, true}, 700, Align::Center);
  // Named so that QRLabel1() can find it again through labelNamed.
  titleLabel.name = QStringLiteral("QRLabel1");
  setTitleLabel(titleLabel.name);
  Band header;
  header.kind = BandKind::PageHeader;
  header.height = kHeaderHeight;
  header.firstPageOnly = true;
  header.elements = {titleLabel};
  Band footer = report::standardPageFooter();
  footer.lastPageOnly = true;
  // The band list must be exactly header then footer here, because addDetail inserts at index 1 to
  // land between them.
  bands() = {header, footer};
}

void TAddressReport::addDetail(Band detail) {
  detail.kind = BandKind::Detail;
  // Index 1 is right only while the constructor's header and footer are the only bands, so each
  // report adds a single detail.
  bands().insert(bands().begin() + 1, std::move(detail));
}

TQuickReport198::TQuickReport198(TDataModule2 &dm, QObject *parent)
    : TAddressReport(QStringLiteral("QuickReport198"), QStringLiteral("Címtár adatok listája"), dm.tbl_Cimtar,
                     parent) {
  using namespace books;
  // Field, caption's place, value's place and width, line.
  struct Item {
    int field, labelX, valueX, width, line;
  };
  static constexpr Item items[] = {
      {kTip, 8, 60, 200, 1},    {kIrsz, 280, 345, 50, 1},   {kTelep, 410, 485, 225, 1},
      {kUtca, 8, 60, 330, 2},   {kHazsz, 410, 485, 100, 2}, {kTel, 8, 70, 200, 3},
      {kFax, 410, 445, 200, 3}, {kEmail, 8, 90, 620, 4},    {kWww, 8, 90, 620, 5},
      {kEa, 8, 90, 620, 6},     {kEb, 8, 90, 620, 7},       {kEc, 8, 90, 620, 8},
  };
  constexpr int kTop = 6;
  constexpr int kLine = 20;
  Band b;
  b.height = kTop + 9 * kLine + 12;
  b.elements = {label(8, kTop, captionOf(kNev), report::kBoldUnderline),
                dataField(60, kTop, fieldOf(kNev), 640)};
  for (const Item &i : items) {
    const int y = kTop + i.line * kLine;
    b.elements.push_back(label(i.labelX, y, captionOf(i.field)));
    b.elements.push_back(dataField(i.valueX, y, fieldOf(i.field), i.width));
  }
  addDetail(std::move(b));
}

TQuickReport199::TQuickReport199(TDataModule2 &dm, QObject *parent)
    : TAddressReport(QStringLiteral("QuickReport199"), QStringLiteral("Tárolt címtár adat"),
                     dm.tbl_Cimtar_tmp, parent) {
  constexpr int kTop = 8;
  constexpr int kLine = 22;
  constexpr int kValueX = 110;
  Band b;
  // The row comes from the field index itself, so field i lands at y = 8 + 22 × i. This needs kNev
  // up to kLeiras to be consecutive indexes. The name alone is bold-underlined.
  for (int i = books::kNev; i < books::kLeiras; ++i) {
    const int y = kTop + i * kLine;
    b.elements.push_back(
        label(8, y, captionOf(i), i == books::kNev ? report::kBoldUnderline : report::kBold));
    b.elements.push_back(dataField(kValueX, y, fieldOf(i), 590));
  }
  const int memoCaption = kTop + books::kLeiras * kLine;
  b.elements.push_back(label(8, memoCaption, captionOf(books::kLeiras)));
  // The description's box reaches down to the footer of an A4 portrait page; on a shorter
  // page (landscape, smaller paper) the lines it holds continue on the next page.
  const int memoTop = memoCaption + kLine;
  const int footerHeight = report::standardPageFooter().height;
  // The page height less the header, the footer, the memo's own top offset and an 8-point margin.
  const int memoHeight = kPageHeight - kHeaderHeight - footerHeight - memoTop - 8;
  b.elements.push_back(report::memoBox(8, memoTop, fieldOf(books::kLeiras), 700, memoHeight));
  // memoTop + memoHeight + 8 works out to kPageHeight − kHeaderHeight − footerHeight, which is
  // exactly the room between header and footer.
  b.height = memoTop + memoHeight + 8;
  addDetail(std::move(b));
}
