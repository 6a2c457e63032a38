// The master-data report templates laid out on small tables: pages, order, filters, pictures,
// display texts and the habitat lines of the fish.
#include "masterdata/master_reports.h"
#include "datastore/data_module.h"
#include "platform/report/preview.h"
#include "platform/storage/cursor_guard.h"
#include "platform/storage/table.h"
#include "program_folder.h"
#include "qstring_print.h"
#include "recording_previewer.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>

#include <functional>
#include <map>
#include <memory>

namespace {

using Fields = std::map<QString, QVariant>;

// Creates the data module and reopens its tables for each test, and closes them afterwards. folder
// gives the PDF tests a place for files, and when is the one time passed to every layout.
class MasterReports : public ::testing::Test {
 protected:
  void SetUp() override {
    dm = std::make_unique<TDataModule2>();
    dm->DataModuleCreate();
    dm->ReopenAllTables();
  }
  void TearDown() override { dm->CloseAllTables(); }

  // Sets each field by the QVariant's type: bool, int, double and QImage go to their typed
  // setters, and anything else is set as text, so "05.02" is stored as text. The std::map sets the
  // fields in name order.
  static void add(storage::Table &t, const Fields &fields) {
    t.insert();
    for (const auto &[name, v] : fields) {
      const storage::Field f = t.fieldByName(name);
      switch (v.typeId()) {
        case QMetaType::Bool:
          f.setAsBoolean(v.toBool());
          break;
        case QMetaType::Int:
          f.setAsInteger(v.toInt());
          break;
        case QMetaType::Double:
          f.setAsFloat(v.toDouble());
          break;
        case QMetaType::QImage:
          f.setAsImage(v.value<QImage>());
          break;
        default:
          f.setAsString(v.toString());
      }
    }
    t.post();
  }
  // A habitat link stored with the link table detached from the fish, as the fish windows do.
  void addLink(const QString &fish, const QString &habitat) {
    storage::Table &t = *dm->tbl_Hal_Eloh;
    // The master source and its field list are saved so that the same link can be restored after
    // the insert.
    storage::Table *master = t.masterSource();
    const QString fields = t.masterFields();
    t.setMasterSource(nullptr);
    add(t, {{"HALN", fish}, {"ELOHELY", habitat}});
    t.setMasterSource(master, fields);
  }

  // Pages of a template made on the data module.
  template <class T>
  std::vector<report::Page> pagesOf();

  ProgramFolder folder;
  std::unique_ptr<TDataModule2> dm;
  const QDateTime when{QDate(2024, 6, 1), QTime(8, 0)};
};

// Exact match against one element of the page's text list, not a substring search.
bool hasText(const report::Page &p, const QString &t) {
  return p.texts().contains(t);
}

// The text item whose box starts at (x, y) on the page; nullptr when there is none.
const report::PageItem *itemAt(const report::Page &p, int x, int y) {
  // Matches only text items whose box starts exactly at (x, y), and returns the first one found.
  for (const report::PageItem &i : p.items)
    if (i.kind == report::PageItem::Text && i.rect.x() == x && i.rect.y() == y) return &i;
  return nullptr;
}

std::vector<const report::PageItem *> pictures(const report::Page &p) {
  std::vector<const report::PageItem *> out;
  for (const report::PageItem &i : p.items)
    if (i.kind == report::PageItem::Picture) out.push_back(&i);
  return out;
}

// Body positions in the tests are written as kHeader + y, with y measured from the top of the
// band.
constexpr int kHeader = 43;  // every template's page header

// ---- one record per page, in name order ------------------------------------------------------

struct TemplateCase {
  const char *name;
  // Pointer to the data module member that holds the template's table, so one loop can reach each
  // table.
  storage::Table *TDataModule2::*table;
  const char *otherIndex;  // an index other than the name, or "" for the storage order
  const char *title;
  std::function<std::vector<report::Page>(TDataModule2 &, const QDateTime &)> layout;
};

// Builds the template on the data module and lays it out once at the given time; its address fills
// the layout column of kTemplates.
template <class T>
std::vector<report::Page> laidOut(TDataModule2 &dm, const QDateTime &when) {
  T r(dm);
  return r.layout(when);
}

template <class T>
std::vector<report::Page> MasterReports::pagesOf() {
  return laidOut<T>(*dm, when);
}

const TemplateCase kTemplates[] = {
    {"QuickReport66", &TDataModule2::tbl_T_Elohely, "", "Élőhely Adatok Listája", &laidOut<TQuickReport66>},
    {"QuickReport91", &TDataModule2::tbl_T_Hal, "LNEV", "Hal adatok listája", &laidOut<TQuickReport91>},
    {"QuickReport67", &TDataModule2::tbl_T_Horgaszhely, "TELEP", "Horgászhely adatok listája",
     &laidOut<TQuickReport67>},
    {"QuickReport68", &TDataModule2::tbl_T_Hmodszer, "", "Horgászmódszer adatok listája",
     &laidOut<TQuickReport68>},
    {"QuickReport69", &TDataModule2::tbl_T_Felsz, "", "Felszerelés adatok listája", &laidOut<TQuickReport69>},
    {"QuickReport70", &TDataModule2::tbl_T_Eanyag, "", "Etetőanyag adatok listája", &laidOut<TQuickReport70>},
    {"QuickReport71", &TDataModule2::tbl_T_Csali, "", "Csali adatok listája", &laidOut<TQuickReport71>},
};

TEST_F(MasterReports, EveryTemplatePrintsOneRecordPerPageInNameOrderWhateverIndexIsCurrent) {
  for (const TemplateCase &c : kTemplates) {
    SCOPED_TRACE(c.name);
    storage::Table &t = *(dm.get()->*c.table);
    // Stored out of name order; the second index sorts them otherwise again. "Ő" sorts after
    // "O" and before "P" in Hungarian, unlike its code point.
    const Fields rows[] = {{{"NEV", "Pad"}}, {{"NEV", "Ősz"}}, {{"NEV", "Ola"}}};
    const char *second[] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i) {
      Fields f = rows[i];
      // LNEV and TELEP get A, B and C in storage order, so under those indexes the rows go Pad,
      // Ősz, Ola, which differs from name order.
      if (t.fieldIndex("LNEV") >= 0) f["LNEV"] = second[i];
      if (t.fieldIndex("TELEP") >= 0) f["TELEP"] = second[i];
      add(t, f);
    }
    t.setIndexName(QString::fromLatin1(c.otherIndex));
    // The cursor is left on the second record under that index, so the checks after the layout can
    // show that both the index and the position are restored.
    t.first();
    t.next();
    const QString current = t.fieldByName("NEV").asString();

    const auto pages = c.layout(*dm, when);
    ASSERT_EQ(pages.size(), 3u);
    const char *inOrder[] = {"Ola", "Ősz", "Pad"};
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      EXPECT_TRUE(hasText(pages[size_t(i)], QString::fromUtf8(c.title)));
      EXPECT_TRUE(hasText(pages[size_t(i)], QString::fromUtf8(inOrder[i])));
      EXPECT_TRUE(hasText(pages[size_t(i)], QStringLiteral(". oldal")));
      // Each page holds its own record and neither of the other two names.
      for (int j = 0; j < 3; ++j) {
        if (j != i) {
          EXPECT_FALSE(hasText(pages[size_t(i)], QString::fromUtf8(inOrder[j])));
        }
      }
    }
    // The table is left as the report found it.
    EXPECT_EQ(t.indexName(), QString::fromLatin1(c.otherIndex));
    EXPECT_EQ(t.fieldByName("NEV").asString(), current);
  }
}

TEST_F(MasterReports, TitleLabelSitsInTheHeaderAtItsPlace) {
  add(*dm->tbl_T_Elohely, {{"NEV", "Nádas"}});
  add(*dm->tbl_T_Csali, {{"NEV", "Kukorica"}});
  const auto habitats = pagesOf<TQuickReport66>();
  const auto baits = pagesOf<TQuickReport71>();
  // Both titles start at (8, 8), inside the header above the kHeader offset; their widths differ
  // by 2 pixels between the two templates.
  const report::PageItem *t66 = itemAt(habitats.at(0), 8, 8);
  const report::PageItem *t71 = itemAt(baits.at(0), 8, 8);
  ASSERT_TRUE(t66 && t71);
  EXPECT_EQ(t66->text, "Élőhely Adatok Listája");
  EXPECT_EQ(t66->rect.width(), 702);
  EXPECT_EQ(t71->rect.width(), 700);
  EXPECT_EQ(t71->align, report::Align::Center);
  EXPECT_EQ(t71->style.pointSize, 14);
  EXPECT_TRUE(t71->style.bold && t71->style.underline);
  // The record starts under the 43-pixel header.
  const report::PageItem *name = itemAt(baits.at(0), 40, kHeader + 8);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->text, "Kukorica");
}

// ---- the fish and their habitat lines ----------------------------------------------------------

TEST_F(MasterReports, FishWithoutLinksPrintsOneEmptyLineAndADozenLinksRunOnToTheNextPage) {
  add(*dm->tbl_T_Hal, {{"NEV", "Balin"}});
  add(*dm->tbl_T_Hal, {{"NEV", "Csuka"}});
  add(*dm->tbl_T_Hal, {{"NEV", "Amur"}});
  // The habitat names carry a two-digit number, 01 to 12, so their text order equals their number
  // order.
  for (int i = 1; i <= 12; ++i) addLink("Csuka", QStringLiteral("Élőhely %1").arg(i, 2, 10, QChar('0')));
  addLink("Amur", "Holtág");

  const auto pages = pagesOf<TQuickReport91>();
  // Amur, Balin, Csuka with 5 links on its own page and the other 7 on the next one.
  ASSERT_EQ(pages.size(), 4u);
  // The habitat lines start 864 pixels into the body, and each line is 17 pixels below the one
  // before.
  const int firstLine = kHeader + 864;

  // Amur's one link, nothing of the others.
  const report::PageItem *amurLine = itemAt(pages[0], 16, firstLine);
  ASSERT_NE(amurLine, nullptr);
  EXPECT_EQ(amurLine->text, "Holtág");
  EXPECT_EQ(amurLine->rect.width(), 697);
  // Nothing is printed at the next line position, because Amur has only one link.
  EXPECT_EQ(itemAt(pages[0], 16, firstLine + 17), nullptr);

  // Balin: "Élőhelyek:" then one empty line.
  EXPECT_TRUE(hasText(pages[1], "Élőhelyek:"));
  const report::PageItem *empty = itemAt(pages[1], 16, firstLine);
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(empty->text.isEmpty());
  EXPECT_EQ(itemAt(pages[1], 16, firstLine + 17), nullptr);
  EXPECT_FALSE(hasText(pages[1], "Holtág"));

  // Csuka: the lines that fit above the footer, the rest under the next page's header.
  for (int i = 1; i <= 5; ++i) {
    const report::PageItem *line = itemAt(pages[2], 16, firstLine + (i - 1) * 17);
    ASSERT_NE(line, nullptr) << i;
    EXPECT_EQ(line->text, QStringLiteral("Élőhely %1").arg(i, 2, 10, QChar('0')));
  }
  for (int i = 6; i <= 12; ++i) {
    const report::PageItem *line = itemAt(pages[3], 16, kHeader + (i - 6) * 17);
    ASSERT_NE(line, nullptr) << i;
    EXPECT_EQ(line->text, QStringLiteral("Élőhely %1").arg(i, 2, 10, QChar('0')));
  }
  // The continuation page repeats the header title and the footer with page number 4, but not the
  // fish's name.
  EXPECT_TRUE(hasText(pages[3], "Hal adatok listája"));
  EXPECT_TRUE(hasText(pages[3], "Tarkolin"));
  EXPECT_TRUE(hasText(pages[3], "4"));  // its page number
  EXPECT_FALSE(hasText(pages[3], "Csuka"));
}

TEST_F(MasterReports, FishFieldsPrintTheirDisplayTexts) {
  add(*dm->tbl_T_Hal, {{"NEV", "Harcsa"},
                       {"LNEV", "Silurus glanis"},
                       {"SULY", 12.5},
                       {"HOSSZ", 105.25},
                       {"MKORL", 40.0},
                       {"VEDETT", true},
                       {"NEMES", false},
                       {"TIDOSZK", "05.02"}});
  add(*dm->tbl_T_Hal, {{"NEV", "Kecsege"}, {"IVARE", 3}, {"VEDETT", false}, {"NEMES", true}});
  const auto pages = pagesOf<TQuickReport91>();
  ASSERT_EQ(pages.size(), 2u);
  struct Expect {
    int page, x, y;
    const char *text;
  };
  // Offsets are measured from the body top. 12.5 prints as 12,5 and 40.0 as 40, so the display
  // uses a decimal comma and drops zero decimals. An empty IVARE prints as empty text, while
  // Kecsege's 3 prints as 3.
  const Expect expected[] = {
      {0, 424, 8, "Silurus glanis"},
      {0, 125, 56, "12,5"},
      {0, 327, 56, "105,25"},
      {0, 495, 56, "40"},
      {0, 83, 128, "True"},
      {0, 235, 128, "False"},
      {0, 123, 80, ""},
      {0, 168, 104, "05.02"},
      {1, 123, 80, "3"},
      {1, 83, 128, "False"},
      {1, 235, 128, "True"},
      {1, 648, 56, ""},
  };
  for (const Expect &e : expected) {
    SCOPED_TRACE(e.text);
    const report::PageItem *item = itemAt(pages[size_t(e.page)], e.x, kHeader + e.y);
    ASSERT_NE(item, nullptr) << e.x << "," << e.y;
    EXPECT_EQ(item->text, QString::fromUtf8(e.text));
  }
}

// ---- filters ---------------------------------------------------------------------------------

TEST_F(MasterReports, WithAFilterOnOnlyTheMatchingRecordsPrintAndTheFilterStays) {
  storage::Table &places = *dm->tbl_T_Horgaszhely;
  add(places, {{"NEV", "Kisköre"}, {"VIZT", "Tisza-tó"}});
  add(places, {{"NEV", "Abádszalók"}, {"VIZT", "Tisza-tó"}});
  add(places, {{"NEV", "Fonyód"}, {"VIZT", "Balaton"}});
  // The filter is on before the layout. Two matching pages come out in name order, Abádszalók then
  // Kisköre, and the filter and count are left as they were set.
  places.setFilter("VIZT = 'Tisza-tó'");
  places.setFiltered(true);
  const auto pages = pagesOf<TQuickReport67>();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_TRUE(hasText(pages[0], "Abádszalók"));
  EXPECT_TRUE(hasText(pages[1], "Kisköre"));
  for (const auto &p : pages) EXPECT_FALSE(hasText(p, "Fonyód"));
  EXPECT_TRUE(places.filtered());
  EXPECT_EQ(places.filter(), "VIZT = 'Tisza-tó'");
  EXPECT_EQ(places.recordCount(), 2);
}

// ---- pictures ---------------------------------------------------------------------------------

// A picture whose every pixel tells where it lies.
QImage coordinateImage(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 16 + y / 256));
  return img;
}

TEST_F(MasterReports, PictureLargerThanItsBoxIsCutAroundItsCentreAndAMissingOneLeavesTheBoxEmpty) {
  const QImage large = coordinateImage(800, 300);
  add(*dm->tbl_T_Elohely, {{"NEV", "Nádas"}, {"FOTO", QVariant::fromValue(large)}});
  add(*dm->tbl_T_Elohely, {{"NEV", "Zátony"}});
  const auto pages = pagesOf<TQuickReport66>();
  ASSERT_EQ(pages.size(), 2u);
  const auto pics = pictures(pages[0]);
  ASSERT_EQ(pics.size(), 1u);
  EXPECT_EQ(pics[0]->rect, QRect(16, kHeader + 736, 689, 177));
  ASSERT_EQ(pics[0]->image.size(), QSize(689, 177));  // cut, not scaled
  // The 800 × 300 picture is cut to the 689 × 177 box around its centre. The left edge is (800 −
  // 689) / 2 = 55 and the top is (300 − 177) / 2 = 61, so box pixel (0, 0) is source pixel (55,
  // 61).
  const int left = (800 - 689) / 2, top = (300 - 177) / 2;
  EXPECT_EQ(pics[0]->image.pixel(0, 0), large.pixel(left, top));
  EXPECT_EQ(pics[0]->image.pixel(688, 176), large.pixel(left + 688, top + 176));
  // Zátony has no FOTO, so its page has no picture item but still prints the label.
  EXPECT_TRUE(pictures(pages[1]).empty());
  EXPECT_TRUE(hasText(pages[1], "Fotó:"));
}

TEST_F(MasterReports, SmallPictureStaysAtItsOwnSizeInTheMiddleOfItsBox) {
  const QImage small = coordinateImage(100, 50);
  add(*dm->tbl_T_Horgaszhely, {{"NEV", "Kisköre"}, {"FOTOB", QVariant::fromValue(small)}});
  const auto pages = pagesOf<TQuickReport67>();
  ASSERT_EQ(pages.size(), 1u);
  const auto pics = pictures(pages[0]);
  ASSERT_EQ(pics.size(), 1u);  // FOTOA is empty
  // The 100 × 50 picture sits unscaled in the 185 × 145 box at x 216, offset by ((185 − 100)/2,
  // (145 − 50)/2) = (42, 47).
  EXPECT_EQ(pics[0]->rect, QRect(216 + (185 - 100) / 2, kHeader + 776 + (145 - 50) / 2, 100, 50));
  EXPECT_EQ(pics[0]->image, small);
}

// A place whose description fills its box on the A4 portrait page, laid out for shorter pages:
// every line of the description once and in order, the photos after it, and nothing below a
// page's footer; on A4 portrait it is one page as before.
TEST_F(MasterReports, ADescriptionAndPhotosOnAShorterPageGoOnOverTheNextPage) {
  QStringList lines;
  for (int i = 1; i <= 34; ++i) lines << QString("Leírás %1. sora: a part köves").arg(i, 2, 10, QChar('0'));
  add(*dm->tbl_T_Horgaszhely, {{"NEV", "Kisköre"},
                               {"LEIR", lines.join("\r\n")},
                               {"FOTOA", QVariant::fromValue(coordinateImage(100, 50))},
                               {"FOTOB", QVariant::fromValue(coordinateImage(120, 60))}});
  // One template instance is laid out three times, once for each page layout set on the
  // QPdfWriter.
  TQuickReport67 r(*dm);
  const std::pair<const char *, QPageLayout> papers[] = {
      {"A4 portrait", QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                  QPageLayout::Millimeter)},
      {"A4 landscape", QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                   QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter)},
      {"A5 landscape", QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape,
                                   QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter)},
  };
  for (const auto &[what, layout] : papers) {
    SCOPED_TRACE(what);
    QPdfWriter pdf(folder.file("hely.pdf"));
    pdf.setResolution(300);
    pdf.setPageLayout(layout);
    const auto pages = r.layout(when, &pdf);
    // On A4 portrait the record stays on 1 page; both landscape layouts are shorter and must spill
    // over to more pages.
    if (layout.orientation() == QPageLayout::Portrait) {
      EXPECT_EQ(pages.size(), 1u);
    } else {
      EXPECT_GT(pages.size(), 1u);
    }
    QStringList printed;
    std::size_t lastLinePage = 0;
    int photos = 0;
    for (std::size_t n = 0; n < pages.size(); ++n) {
      // The footer's rule marks where the page's own room ends.
      int footerTop = -1;
      for (const report::PageItem &i : pages[n].items)
        if (i.kind == report::PageItem::Rule) footerTop = i.rect.y();
      ASSERT_GT(footerTop, 0) << "page " << n + 1;
      for (const report::PageItem &i : pages[n].items) {
        // Items starting at or below the rule belong to the footer and are skipped; every other
        // item must end at or above it.
        if (i.rect.y() >= footerTop) continue;  // the footer
        EXPECT_LE(i.rect.bottom(), footerTop) << i.text.toStdString() << " page " << n + 1;
        if (i.text.startsWith("Leírás ")) {
          // One item may carry several description lines joined by \n. Splitting collects them, so
          // the comparison with all 34 lines in order also shows that none is lost or printed
          // twice.
          printed << i.text.split('\n');
          lastLinePage = n;
        }
        if (i.kind == report::PageItem::Picture) {
          ++photos;
          // Each picture must be on the page of the last description line seen so far, or on a
          // later page.
          EXPECT_GE(n, lastLinePage);
        }
      }
    }
    EXPECT_EQ(printed, lines);
    EXPECT_EQ(photos, 2);
  }
}

// ---- texts that do not fit --------------------------------------------------------------------

TEST_F(MasterReports, LongTextsAreCutAtTheirBoxes) {
  const QString longName(25, QChar('W'));
  const QString longType = QStringLiteral("Ő").repeated(200);
  QStringList lines;
  for (int i = 0; i < 300; ++i) lines << QStringLiteral("Sor %1").arg(i);
  add(*dm->tbl_T_Felsz, {{"NEV", longName}, {"TIP", longType}, {"LEIR", lines.join("\r\n")}});
  add(*dm->tbl_T_Hal, {{"NEV", longName}});
  add(*dm->tbl_T_Elohely, {{"NEV", longName}});

  const auto tackle = pagesOf<TQuickReport69>();
  ASSERT_EQ(tackle.size(), 1u);  // the memo is cut at its box, it runs on to no page
  const report::PageItem *type = itemAt(tackle[0], 51, kHeader + 32);
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type->rect.width(), 654);
  EXPECT_FALSE(type->text.isEmpty());
  // The type is cut at its box: a non-empty prefix shorter than the 200 characters stored.
  EXPECT_LT(type->text.size(), longType.size());
  EXPECT_TRUE(longType.startsWith(type->text));
  const report::PageItem *memo = itemAt(tackle[0], 16, kHeader + 160);
  ASSERT_NE(memo, nullptr);
  const QStringList printed = memo->text.split('\n');
  EXPECT_GT(printed.size(), 20);
  EXPECT_LT(printed.size(), 300);
  EXPECT_EQ(printed.first(), "Sor 0");
  // The last printed line is "Sor n" with n one less than the number of printed lines, so the memo
  // is cut only at its end.
  EXPECT_EQ(printed.last(), QStringLiteral("Sor %1").arg(printed.size() - 1));

  // The fish's name has a fixed box of 303 pixels; the habitat's grows with its text.
  const auto fishPages = pagesOf<TQuickReport91>();
  const auto habitatPages = pagesOf<TQuickReport66>();
  const report::PageItem *fish = itemAt(fishPages.at(0), 42, kHeader + 8);
  ASSERT_NE(fish, nullptr);
  EXPECT_EQ(fish->rect.width(), 303);
  EXPECT_LT(fish->text.size(), longName.size());
  const report::PageItem *habitat = itemAt(habitatPages.at(0), 66, kHeader + 8);
  ASSERT_NE(habitat, nullptr);
  EXPECT_EQ(habitat->text, longName);
  EXPECT_GT(habitat->rect.width(), 303);
}

TEST_F(MasterReports, RecordWithOnlyItsNamePrintsItsLabelsAndNoValues) {
  add(*dm->tbl_T_Hmodszer, {{"NEV", "Fenekezés"}});
  add(*dm->tbl_T_Eanyag, {{"NEV", "Etető"}});
  const auto methods = pagesOf<TQuickReport68>();
  ASSERT_EQ(methods.size(), 1u);
  // The name appears exactly once on the page.
  EXPECT_EQ(methods[0].texts().filter("Fenekezés").size(), 1);
  EXPECT_TRUE(hasText(methods[0], "Leírás:"));
  const report::PageItem *memo = itemAt(methods[0], 16, kHeader + 64);
  ASSERT_NE(memo, nullptr);
  EXPECT_TRUE(memo->text.isEmpty());
  const auto groundbait = pagesOf<TQuickReport70>();
  ASSERT_EQ(groundbait.size(), 1u);
  for (const char *label : {"Típus:", "Egyéb - A:", "Egyéb - B:", "Egyéb - C:", "Leírás:"})
    EXPECT_TRUE(hasText(groundbait[0], QString::fromUtf8(label))) << label;
  // The Típus value box starts at x 51 and the other three at x 80; all four must be empty.
  for (int y : {32, 56, 80, 104}) {
    const report::PageItem *value = itemAt(groundbait[0], y == 32 ? 51 : 80, kHeader + y);
    ASSERT_NE(value, nullptr) << y;
    EXPECT_TRUE(value->text.isEmpty()) << y;
  }
}

// ---- the title label and the preview ---------------------------------------------------------

TEST_F(MasterReports, TitleChangedBeforeAPreviewShowsAndComesBackWhenPutBack) {
  add(*dm->tbl_T_Csali, {{"NEV", "Kukorica"}});
  TQuickReport71 r(*dm);
  report::RecordingPreviewer previews;
  report::ScopedPreviewer guard(previews);
  // The label text is saved before the change and put back between the two previews. Each preview
  // takes its title from the label as it is at that moment.
  const QString kept = r.QRLabel1().text;
  r.QRLabel1().text = QStringLiteral("Tárolt Csali Adatok");
  r.Preview();
  r.QRLabel1().text = kept;
  r.Preview();
  ASSERT_EQ(previews.shown.size(), 2u);
  EXPECT_EQ(previews.shown[0].title, "Tárolt Csali Adatok");
  EXPECT_TRUE(hasText(previews.shown[0].pages.at(0), "Tárolt Csali Adatok"));
  EXPECT_FALSE(hasText(previews.shown[0].pages.at(0), "Csali adatok listája"));
  EXPECT_EQ(previews.shown[1].title, "Csali adatok listája");
  EXPECT_TRUE(hasText(previews.shown[1].pages.at(0), "Csali adatok listája"));
}

// The fish report through a PDF file; with TARKOLIN_SHOT_DIR set the file is kept there to
// look at.
TEST_F(MasterReports, PdfOfTheFishReportReadsBack) {
  // The test is skipped when pdftotext is not found on the path.
  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext missing";
  add(*dm->tbl_T_Hal, {{"NEV", "Süllő"},
                       {"LNEV", "Sander lucioperca"},
                       {"RENDSZT", "----- Sügérfélék"},
                       {"SULY", 18.5},
                       {"VEDETT", false},
                       {"NEMES", true},
                       {"MEGJEL", "Hosszúkás, orsó alakú test.\r\nÜvegszerű szem."},
                       {"FOTOA", QVariant::fromValue(coordinateImage(300, 200))}});
  addLink("Süllő", "Tiszta, kemény aljzatú víz");
  addLink("Süllő", "Őrtorony melletti kőszórás");
  TQuickReport91 r(*dm);
  const QString pdf = folder.file("r91.pdf");
  report::writePdf(pdf, r, when);
  QProcess p;
  // -layout keeps the page layout in the text, and "-" sends the text to standard output, which is
  // read as UTF-8.
  p.start("pdftotext", {"-enc", "UTF-8", "-layout", pdf, "-"});
  // Waits up to 30000 ms for the text extraction to finish.
  ASSERT_TRUE(p.waitForFinished(30000));
  const QString text = QString::fromUtf8(p.readAllStandardOutput());
  for (const char *t :
       {"Hal adatok listája", "Süllő", "Sander lucioperca", "18,5", "Üvegszerű szem.",
        "Tiszta, kemény aljzatú víz", "Őrtorony melletti kőszórás", "Élőhelyek:", "True", "False", ". oldal"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t;
  const QString shots = qEnvironmentVariable("TARKOLIN_SHOT_DIR");
  // The PDF is copied out only when the variable is set and non-empty.
  if (!shots.isEmpty()) QFile::copy(pdf, QDir(shots).filePath(QStringLiteral("QuickReport91.pdf")));
}

}  // namespace
