/*
 * Builds the four catch-report templates, all driven by the trip table tbl_F. TCatchReport gives
 * each template a page header, with the common title named QRLabel1 and the template's subtitle,
 * and the standard footer. Each subclass then appends its bands in print order: a detail band with
 * the trip's head, then sub-detail bands bound to the trip's detail tables. For 73 to 75 a closing
 * band follows with the free fields, the notes memo and the totals from tbl_F_halak_ossz. Local
 * helpers return elements at fixed coordinates, so every template shares the same date row, trip
 * head and totals layout.
 */
#include "catchlog/catch_reports.h"

#include "datastore/data_module.h"

using report::Align;
using report::Band;
using report::band;
using report::BandKind;
using report::dataField;
using report::Element;
using report::label;
using report::memoBox;
using report::Style;

TQuickReport72 *QuickReport72 = nullptr;
TQuickReport73 *QuickReport73 = nullptr;
TQuickReport74 *QuickReport74 = nullptr;
TQuickReport75 *QuickReport75 = nullptr;

const QString TCatchReport::kDefaultTitle = QStringLiteral("Fogás eredmény (horgászat) adatok listája");

namespace {

// A data field read from another data set than its band's.
Element from(storage::DataSet *ds, Element e) {
  // The element is taken by value, so only the returned copy gets the other data set.
  e.dataSet = ds;
  return e;
}

// Date and times of the trip: the first row of every catch template's detail band.
std::vector<Element> dateRow(int y) {
  using report::kBoldItalicUnderline;
  // Six elements on one line at y: caption and value for the date, the start time and the end
  // time, from x 8 to 504.
  return {label(8, y, QStringLiteral("Dátum:"), report::kBoldUnderline),
          dataField(58, y, QStringLiteral("DAT"), 143, kBoldItalicUnderline),
          label(240, y, QStringLiteral("Időpont - tól:"), kBoldItalicUnderline),
          dataField(324, y, QStringLiteral("TOL"), 65, kBoldItalicUnderline),
          label(424, y, QStringLiteral("Időpont - ig:"), kBoldItalicUnderline),
          dataField(504, y, QStringLiteral("IG"), 89, kBoldItalicUnderline)};
}

// The trip head of templates 73 to 75: date and times, place and where it happened.
std::vector<Element> tripHead() {
  // The place and "Horgászat történt" share a second line at y 32, 24 below the date row.
  std::vector<Element> e = dateRow(8);
  e.push_back(label(8, 32, QStringLiteral("Horgászhely:")));
  e.push_back(dataField(96, 32, QStringLiteral("HHELY"), 281));
  e.push_back(label(408, 32, QStringLiteral("Horgászat történt:")));
  e.push_back(dataField(524, 32, QStringLiteral("HTORTENT"), 149));
  return e;
}

// Number and weight of all fish, of the game fish and of the others, three rows from y.
std::vector<Element> totalsBlock(int y, storage::DataSet *totals) {
  // On each line the count caption sits at x 8 with its value at 208, and the weight caption at
  // 392 with its value at 584.
  struct Row {
    const char *countLabel, *countField, *weightLabel, *weightField;
  };
  static const Row rows[] = {
      {"Halak száma összesen:", "HSZ", "Halak súlya összesen:", "HS"},
      {"Nemes halak száma összesen:", "NHSZ", "Nemes halak súlya összesen:", "NHS"},
      {"Egyéb halak száma összesen:", "EHSZ", "Egyéb halak súlya összesen:", "EHS"},
  };
  std::vector<Element> out;
  for (const Row &r : rows) {
    out.push_back(label(8, y, QString::fromUtf8(r.countLabel)));
    out.push_back(from(totals, dataField(208, y, QString::fromLatin1(r.countField), 153)));
    out.push_back(label(392, y, QString::fromUtf8(r.weightLabel)));
    out.push_back(from(totals, dataField(584, y, QString::fromLatin1(r.weightField), 121)));
    // Lines are 24 apart; from y 320 they fall at 320, 344 and 368, and from y 8 at 8, 32 and 56.
    y += 24;
  }
  return out;
}

// The closing band of templates 73 to 75: the two free fields, the notes memo and the totals.
Band notesBand(const char *fieldA, const char *fieldB, const char *notesLabel, const char *memoField,
               storage::DataSet *totals) {
  // The free fields sit at y 8 and 32 and the memo runs from y 88 to 305, so the totals at 320
  // start below it, all inside the 395-high band.
  std::vector<Element> e = {
      label(8, 8, QStringLiteral("Egyéb - A:")),   dataField(80, 8, QString::fromLatin1(fieldA), 625),
      label(8, 32, QStringLiteral("Egyéb - B:")),  dataField(80, 32, QString::fromLatin1(fieldB), 625),
      label(8, 64, QString::fromUtf8(notesLabel)), memoBox(24, 88, QString::fromLatin1(memoField), 681, 217)};
  for (Element &t : totalsBlock(320, totals)) e.push_back(std::move(t));
  return band(BandKind::SubDetail, 395, std::move(e));
}

// A sub-detail of one name field per row.
Band listBand(storage::DataSet *ds, const char *field) {
  // An 18-high band printed once per row of ds, showing only the given field across the page.
  return band(BandKind::SubDetail, 18, {dataField(24, 0, QString::fromLatin1(field), 673)}, ds);
}

Band captionBand(const char *caption) {
  // A caption band that separates two lists; it has no data set of its own.
  return band(BandKind::SubDetail, 28, {label(8, 8, QString::fromUtf8(caption))});
}

}  // namespace

TCatchReport::TCatchReport(const QString &name, const QString &subtitle, TDataModule2 &dm, QObject *parent)
    : report::ReportTemplate(name, parent), dm_(dm) {
  setDataSet(dm.tbl_F);
  // The title is named QRLabel1 so that setTitleLabel can address it by that name.
  Element title = label(8, 8, kDefaultTitle, Style{14, true, false, true}, 700, Align::Center);
  title.name = QStringLiteral("QRLabel1");
  setTitleLabel(title.name);
  // The header is 67 high: the title at y 8 and the subtitle under it at y 35, both centred over
  // 700.
  bands().push_back(band(BandKind::PageHeader, 67,
                         {title, label(8, 35, subtitle, report::kBoldItalic, 700, Align::Center)}));
  bands().push_back(report::standardPageFooter());
}

TQuickReport72::TQuickReport72(TDataModule2 &dm, QObject *parent)
    : TCatchReport(QStringLiteral("QuickReport72"), QStringLiteral("/Általános adatok/"), dm, parent) {
  std::vector<Element> e = dateRow(8);
  // Each entry places a caption and its value on one line at the given y, matching the trip head's
  // place line at y 32; entries sharing a y sit side by side, so the lines run 24 apart down to
  // "Egyéb" at 176.
  static const report::LabelledField pairs[] = {
      {32, "Horgászhely:", 8, "HHELY", 96, 281},
      {56, "Vízállás:", 8, "VIZALL", 67, 310},
      {56, "Vízhőmérséklet:", 384, "VIZHOM", 490, 119},
      {80, "Időjárás:", 8, "IDOJAR", 69, 252},
      {80, "Időjárási front:", 384, "METFRONT", 490, 119},
      {104, "Holdfázis:", 8, "HOLDF", 74, 303},
      {104, "Légnyomás:", 400, "LEGNY", 490, 119},
      {128, "Szélirány:", 8, "SZELIR", 77, 252},
      {128, "Szélerősség:", 400, "SZELERO", 490, 76},
      {152, "Horgászat történt:", 8, "HTORTENT", 124, 149},
      {152, "Ellenőrzés / Halőr volt:", 338, "ELL", 491, 86},
      {176, "Egyéb:", 8, "EGYEB", 56, 649},
  };
  report::appendLabelledFields(e, pairs);
  e.push_back(label(8, 200, QStringLiteral("Egyéb leírások - Általános adatok:")));
  // The memo runs from y 224 to 817, which leaves room inside the 832-high detail band.
  e.push_back(memoBox(16, 224, QStringLiteral("EGYEBALT"), 689, 593));
  bands().push_back(band(BandKind::Detail, 832, std::move(e)));
  // The totals form their own 96-high band on tbl_F_halak_ossz, three lines from y 8, after the
  // trip's details.
  bands().push_back(band(BandKind::SubDetail, 96, totalsBlock(8, dm.tbl_F_halak_ossz), dm.tbl_F_halak_ossz));
}

TQuickReport73::TQuickReport73(TDataModule2 &dm, QObject *parent)
    : TCatchReport(QStringLiteral("QuickReport73"),
                   QStringLiteral("/Alkalmazott horgász módszerek és felszerelések/"), dm, parent) {
  // The head ends with the first list's caption at y 64, inside the 85-high detail band.
  std::vector<Element> head = tripHead();
  head.push_back(label(8, 64, QStringLiteral("Alkalmazott horgász módszerek")));
  bands().push_back(band(BandKind::Detail, 85, std::move(head), nullptr, true));
  // The bands print in the order they are pushed: methods, then the equipment caption, then the
  // equipment rows, then the notes.
  bands().push_back(listBand(dm.tbl_F_Hmodsz, "HMODSZER"));
  bands().push_back(captionBand("Alkalmazott felszerelések"));
  bands().push_back(listBand(dm.tbl_F_Felsz, "FELSZ"));
  bands().push_back(notesBand("EAHM", "EBHM", "Egyéb leírások - Horgász módszer és felszerelés:", "EGYEBHM",
                              dm.tbl_F_halak_ossz));
}

TQuickReport74::TQuickReport74(TDataModule2 &dm, QObject *parent)
    : TCatchReport(QStringLiteral("QuickReport74"), QStringLiteral("/Etetőanyag és csali/"), dm, parent) {
  std::vector<Element> head = tripHead();
  head.push_back(label(8, 64, QStringLiteral("Alkalmazott etetőanyag")));
  head.push_back(label(360, 64, QStringLiteral("Mennyiség")));
  head.push_back(label(448, 64, QStringLiteral("Mennyiség egység")));
  bands().push_back(band(BandKind::Detail, 85, std::move(head), nullptr, true));
  // Each groundbait row puts its quantity and unit at x 360 and 448, under the "Mennyiség" and
  // "Mennyiség egység" captions of the head.
  bands().push_back(band(BandKind::SubDetail, 18,
                         {dataField(24, 0, QStringLiteral("EANYAG"), 321),
                          dataField(360, 0, QStringLiteral("MENNY"), 69, report::kRegular, Align::Center),
                          dataField(448, 0, QStringLiteral("MEGYS"), 118, report::kRegular, Align::Center)},
                         dm.tbl_F_Eanyag));
  bands().push_back(captionBand("Alkalmazott csalik"));
  bands().push_back(listBand(dm.tbl_F_Csali, "CSALI"));
  bands().push_back(notesBand("EAEANYAG", "EBEANYAG", "Egyéb leírások - Etetőanyag és csali:", "EGYEBEANYA",
                              dm.tbl_F_halak_ossz));
}

TQuickReport75::TQuickReport75(TDataModule2 &dm, QObject *parent)
    : TCatchReport(QStringLiteral("QuickReport75"), QStringLiteral("/Fogás eredmények - fogott halak/"), dm,
                   parent) {
  std::vector<Element> head = tripHead();
  head.push_back(label(8, 75, QStringLiteral("Fogott halak"), report::kBoldItalic));
  head.push_back(label(336, 75, QStringLiteral("Darab"), report::kBold, 49, Align::Center));
  head.push_back(label(400, 75, QStringLiteral("Súly"), report::kBold, 49, Align::Center));
  head.push_back(label(464, 75, QStringLiteral("Hossz"), report::kBold, 49, Align::Center));
  head.push_back(label(8, 96, QStringLiteral("Fotó állomány")));
  bands().push_back(band(BandKind::Detail, 116, std::move(head), nullptr, true));
  // Each fish takes 41: its count, weight and length sit centred at x 336, 400 and 464 under the
  // head's captions, and its photo path is at y 22 under "Fotó állomány".
  bands().push_back(band(BandKind::SubDetail, 41,
                         {dataField(8, 0, QStringLiteral("HAL"), 321, report::kItalic),
                          dataField(336, 0, QStringLiteral("DARAB"), 49, report::kRegular, Align::Center),
                          dataField(400, 0, QStringLiteral("SULY"), 49, report::kRegular, Align::Center),
                          dataField(464, 0, QStringLiteral("HOSSZ"), 49, report::kRegular, Align::Center),
                          dataField(8, 22, QStringLiteral("FOTO"), 697)},
                         dm.tbl_F_Halak));
  // Each of 73 to 75 passes its own pair of free fields, notes caption and memo field to the
  // shared closing band.
  bands().push_back(notesBand("EAFOGAS", "EBFOGAS", "Egyéb leírások - Fogás eredmények:", "EGYEBFOGAS",
                              dm.tbl_F_halak_ossz));
}
