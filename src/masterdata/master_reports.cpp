/*
 * Builds the printed lists of the seven master tables, one record per page. TMasterReport binds a
 * report to its table, walks it by the NEV index, and gives it a page header with the centred
 * title and the standard page footer. Each derived constructor then appends a detail band whose
 * labels, data fields, memo boxes and pictures sit at fixed coordinates. The fish list adds a
 * sub-detail band over the fish-habitat table, and three tables with the same fields share
 * TItemReport's layout.
 */
#include "masterdata/master_reports.h"

#include "datastore/data_module.h"

using report::Align;
using report::band;
using report::BandKind;
using report::dataField;
using report::Element;
using report::label;
using report::LabelledField;
using report::memoBox;
using report::pictureBox;

// Each stays nullptr until something outside this file creates the report; nothing here assigns
// them.
TQuickReport66 *QuickReport66 = nullptr;
TQuickReport91 *QuickReport91 = nullptr;
TQuickReport67 *QuickReport67 = nullptr;
TQuickReport68 *QuickReport68 = nullptr;
TQuickReport69 *QuickReport69 = nullptr;
TQuickReport70 *QuickReport70 = nullptr;
TQuickReport71 *QuickReport71 = nullptr;

// Each report passes its own title to TMasterReport, which prints it in the page header.
const QString TQuickReport66::kTitle = QStringLiteral("Élőhely Adatok Listája");
const QString TQuickReport91::kTitle = QStringLiteral("Hal adatok listája");
const QString TQuickReport67::kTitle = QStringLiteral("Horgászhely adatok listája");
const QString TQuickReport68::kTitle = QStringLiteral("Horgászmódszer adatok listája");
const QString TQuickReport69::kTitle = QStringLiteral("Felszerelés adatok listája");
const QString TQuickReport70::kTitle = QStringLiteral("Etetőanyag adatok listája");
const QString TQuickReport71::kTitle = QStringLiteral("Csali adatok listája");

namespace {

// Every detail band is higher than what is left of a page after another record: one record
// per page without a page break of its own.
constexpr int kPlainDetail = 960;

// "Név:" and the name at the top of a record.
std::vector<Element> nameRow(int nameX, int nameWidth) {
  // Both elements sit at y 8. The field starts at nameX with nameWidth: 40 and 665 put its right
  // edge at 705, where the 689-wide memo boxes at x 16 end too.
  return {label(8, 8, QStringLiteral("Név:"), report::kBoldUnderline),
          dataField(nameX, 8, QStringLiteral("NEV"), nameWidth, report::kBoldItalicUnderline)};
}

// The two photos of a fish or a place side by side under their caption.
void appendPhotos(std::vector<Element> &e, int captionY) {
  // Each picture is 185 x 145 and starts 24 below the caption. With captionY 656 the pictures span
  // y 680 to 825, above the fish list's "Élőhelyek:" at 840.
  e.push_back(label(8, captionY, QStringLiteral("Fotók:")));
  e.push_back(pictureBox(16, captionY + 24, QStringLiteral("FOTOA"), 185, 145));
  e.push_back(pictureBox(216, captionY + 24, QStringLiteral("FOTOB"), 185, 145));
}

}  // namespace

// Only the header and footer bands are made here, so they come first in bands() and the derived
// constructor appends its detail band after them. titleWidth is the width the title is centred in;
// the habitat list passes 702.
TMasterReport::TMasterReport(const QString &name, const QString &title, storage::Table *table,
                             QObject *parent, int titleWidth)
    : report::ReportTemplate(name, parent) {
  setDataSet(table);
  // The searches and statistics leave their own index current; a list is always by name.
  setWalkIndex(QStringLiteral("NEV"));
  Element titleLabel = label(8, 8, title, report::Style{.pointSize = 14, .bold = true, .underline = true},
                             titleWidth, Align::Center);
  // The name is set before setTitleLabel, which refers to the title element by this name.
  titleLabel.name = QStringLiteral("QRLabel1");
  setTitleLabel(titleLabel.name);
  // The header band is 43 high and holds the 14-point title at y 8.
  bands().push_back(band(BandKind::PageHeader, 43, {titleLabel}));
  bands().push_back(report::standardPageFooter());
}

TQuickReport66::TQuickReport66(TDataModule2 &dm, QObject *parent)
    : TMasterReport(QStringLiteral("QuickReport66"), kTitle, dm.tbl_T_Elohely, parent, 702) {
  // Its detail band is 936 high rather than kPlainDetail: the picture at y 736 with height 177
  // ends at 913.
  bands().push_back(
      band(BandKind::Detail, 936,
           {label(8, 8, QStringLiteral("Élőhely:"), report::kBoldItalicUnderline),
            dataField(66, 8, QStringLiteral("NEV"), 0, report::kBoldItalicUnderline),
            label(8, 48, QStringLiteral("Leírás:")), memoBox(16, 72, QStringLiteral("LEIR"), 689, 617),
            label(16, 712, QStringLiteral("Fotó:")), pictureBox(16, 736, QStringLiteral("FOTO"), 689, 177)}));
}

TQuickReport91::TQuickReport91(TDataModule2 &dm, QObject *parent)
    : TMasterReport(QStringLiteral("QuickReport91"), kTitle, dm.tbl_T_Hal, parent) {
  // The name ends at 345; the Latin name from 424 with width 281 ends at 705, the right edge of
  // the memos.
  std::vector<Element> e = nameRow(42, 303);
  e.push_back(label(352, 8, QStringLiteral("Latin név:"), report::kBoldUnderline));
  e.push_back(dataField(424, 8, QStringLiteral("LNEV"), 281, report::kBoldItalicUnderline));
  // Rows are 24 apart from y 32. Several label-field pairs share a row, placed side by side by
  // their labelX and fieldX.
  static const LabelledField rows[] = {
      {.y = 32,
       .label = "Rendszertani besorolás:",
       .labelX = 8,
       .field = "RENDSZT",
       .fieldX = 168,
       .fieldWidth = 537},
      {.y = 56, .label = "Legnagyobb súly:", .labelX = 8, .field = "SULY", .fieldX = 125, .fieldWidth = 58},
      {.y = 56,
       .label = "Legnagyobb hossz:",
       .labelX = 200,
       .field = "HOSSZ",
       .fieldX = 327,
       .fieldWidth = 58},
      {.y = 56, .label = "Méret korlát:", .labelX = 411, .field = "MKORL", .fieldX = 495, .fieldWidth = 58},
      {.y = 56, .label = "Súly korlát:", .labelX = 571, .field = "SKORL", .fieldX = 648, .fieldWidth = 58},
      {.y = 80,
       .label = "Ivarérettség kora:",
       .labelX = 8,
       .field = "IVARE",
       .fieldX = 123,
       .fieldWidth = 38},
      {.y = 80,
       .label = "Ívási időszak kezdete:",
       .labelX = 176,
       .field = "IVIDK",
       .fieldX = 320,
       .fieldWidth = 129},
      {.y = 80,
       .label = "Lerakott ikrák száma:",
       .labelX = 464,
       .field = "IKRASZ",
       .fieldX = 606,
       .fieldWidth = 99},
      {.y = 104,
       .label = "Tilalmi időszak kezdete:",
       .labelX = 8,
       .field = "TIDOSZK",
       .fieldX = 168,
       .fieldWidth = 70},
      {.y = 104,
       .label = "Tilalmi időszak vége:",
       .labelX = 256,
       .field = "TIDOSZV",
       .fieldX = 396,
       .fieldWidth = 70},
      {.y = 128, .label = "Védett hal:", .labelX = 8, .field = "VEDETT", .fieldX = 83, .fieldWidth = 54},
      {.y = 128, .label = "Nemes hal:", .labelX = 160, .field = "NEMES", .fieldX = 235, .fieldWidth = 54}};
  report::appendLabelledFields(e, rows);
  struct Memo {
    int y;
    const char *caption;
    const char *field;
  };
  // Each memo box starts 24 below its caption and is 121 high. The first ends at 305, before the
  // next caption at 320, and the last ends at 633, before the photos' caption at 656.
  static const Memo memos[] = {{.y = 160, .caption = "Megjelenés:", .field = "MEGJEL"},
                               {.y = 320, .caption = "Életmód:", .field = "ELETM"},
                               {.y = 488, .caption = "Egyebek:", .field = "LEIR"}};
  for (const Memo &m : memos) {
    e.push_back(label(8, m.y, QString::fromUtf8(m.caption)));
    e.push_back(memoBox(16, m.y + 24, QString::fromLatin1(m.field), 689, 121));
  }
  appendPhotos(e, 656);
  e.push_back(label(8, 840, QStringLiteral("Élőhelyek:")));
  // The band ends at 864, 24 below the "Élőhelyek:" caption, so the habitat lines print right
  // under it.
  bands().push_back(band(BandKind::Detail, 864, std::move(e)));
  // The habitat links follow the fish through their master link; a fish without links gets
  // one empty line.
  bands().push_back(
      band(BandKind::SubDetail, 17, {dataField(16, 0, QStringLiteral("ELOHELY"), 697)}, dm.tbl_Hal_Eloh));
}

TQuickReport67::TQuickReport67(TDataModule2 &dm, QObject *parent)
    : TMasterReport(QStringLiteral("QuickReport67"), kTitle, dm.tbl_T_Horgaszhely, parent) {
  std::vector<Element> e = nameRow(40, 665);
  static const LabelledField rows[] = {
      {.y = 32, .label = "Vízterület:", .labelX = 8, .field = "VIZT", .fieldX = 80, .fieldWidth = 625},
      {.y = 56,
       .label = "Legközelebbi település:",
       .labelX = 8,
       .field = "TELEP",
       .fieldX = 165,
       .fieldWidth = 540},
      {.y = 80, .label = "GPS szélesség:", .labelX = 8, .field = "GPSSZ", .fieldX = 111, .fieldWidth = 194},
      {.y = 80, .label = "GPS hosszúság:", .labelX = 331, .field = "GPSH", .fieldX = 439, .fieldWidth = 266}};
  report::appendLabelledFields(e, rows);
  e.push_back(label(8, 112, QStringLiteral("Egyebek:")));
  // The memo ends at 729, before the photos' caption at 752; the photos end at 921, inside the
  // 960-high band.
  e.push_back(memoBox(16, 136, QStringLiteral("LEIR"), 689, 593));
  appendPhotos(e, 752);
  bands().push_back(band(BandKind::Detail, kPlainDetail, std::move(e)));
}

TQuickReport68::TQuickReport68(TDataModule2 &dm, QObject *parent)
    : TMasterReport(QStringLiteral("QuickReport68"), kTitle, dm.tbl_T_Hmodszer, parent) {
  std::vector<Element> e = nameRow(40, 665);
  e.push_back(label(8, 40, QStringLiteral("Leírás:")));
  // The description fills most of the band: 64 + 881 = 945, within 960.
  e.push_back(memoBox(16, 64, QStringLiteral("LEIR"), 689, 881));
  bands().push_back(band(BandKind::Detail, kPlainDetail, std::move(e)));
}

// The layout shared by TQuickReport69, 70 and 71: name, TIP, EA, EB and EC in rows 24 apart, then
// a description ending at 160 + 785 = 945.
TItemReport::TItemReport(const QString &name, const QString &title, storage::Table *table, QObject *parent)
    : TMasterReport(name, title, table, parent) {
  std::vector<Element> e = nameRow(40, 665);
  static const LabelledField rows[] = {
      {.y = 32, .label = "Típus:", .labelX = 8, .field = "TIP", .fieldX = 51, .fieldWidth = 654},
      {.y = 56, .label = "Egyéb - A:", .labelX = 8, .field = "EA", .fieldX = 80, .fieldWidth = 625},
      {.y = 80, .label = "Egyéb - B:", .labelX = 8, .field = "EB", .fieldX = 80, .fieldWidth = 625},
      {.y = 104, .label = "Egyéb - C:", .labelX = 8, .field = "EC", .fieldX = 80, .fieldWidth = 625}};
  report::appendLabelledFields(e, rows);
  e.push_back(label(8, 136, QStringLiteral("Leírás:")));
  e.push_back(memoBox(16, 160, QStringLiteral("LEIR"), 689, 785));
  bands().push_back(band(BandKind::Detail, kPlainDetail, std::move(e)));
}

// The three item reports differ only in report name, title and table.
TQuickReport69::TQuickReport69(TDataModule2 &dm, QObject *parent)
    : TItemReport(QStringLiteral("QuickReport69"), kTitle, dm.tbl_T_Felsz, parent) {}

TQuickReport70::TQuickReport70(TDataModule2 &dm, QObject *parent)
    : TItemReport(QStringLiteral("QuickReport70"), kTitle, dm.tbl_T_Eanyag, parent) {}

TQuickReport71::TQuickReport71(TDataModule2 &dm, QObject *parent)
    : TItemReport(QStringLiteral("QuickReport71"), kTitle, dm.tbl_T_Csali, parent) {}
