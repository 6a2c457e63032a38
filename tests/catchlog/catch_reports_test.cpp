/*
 * Tests the catch report layouts on a data module built fresh for each test. The fixture adds
 * trips to tbl_F and detail rows to the child tables, then a TQuickReport72 to 75 is laid out for
 * a fixed time and the text items of the returned pages are checked. The PDF tests print through
 * the preview window and read the pages back with pdftotext; they skip when that tool is not on
 * the path.
 */
#include "catchlog/catch_reports.h"
#include "datastore/data_module.h"
#include "platform/report/preview.h"
#include "platform/storage/cursor_guard.h"
#include "print_preview_steps.h"
#include "program_folder.h"
#include "qstring_print.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTranslator>

#include <memory>

namespace {

class CatchReports : public ::testing::Test {
 protected:
  void SetUp() override {
    // The module is created, then every table is reopened, so each test starts from open tables;
    // TearDown closes them again.
    dm = std::make_unique<TDataModule2>();
    dm->DataModuleCreate();
    dm->ReopenAllTables();
  }
  void TearDown() override { dm->CloseAllTables(); }

  void addTrip(const QString &date, const QString &from, const QString &to, const QString &place) {
    // The key is the date and the two times joined by " - ", so addTrip("2024.05.01", "05:00",
    // "10:00", …) gives exactly k1; k1 and k2 only match while the trips are added with those
    // values.
    const QString key = date + " - " + from + " - " + to;
    storage::Table &f = *dm->tbl_F;
    f.insert();
    f.fieldByName("DATTOLIG").setAsString(key);
    f.fieldByName("DAT").setAsString(date);
    f.fieldByName("TOL").setAsString(from);
    f.fieldByName("IG").setAsString(to);
    f.fieldByName("HHELY").setAsString(place);
    // Only dates ending in "1" set the flag, so 2024.05.01 prints "True" and 2024.05.02 prints
    // "False", as the first test expects.
    f.fieldByName("ELL").setAsBoolean(date.endsWith("1"));
    f.post();
  }
  // Adds a detail row of the trip `key`, with the detail table detached from its master.
  void addDetail(storage::Table &t, const QString &key,
                 std::initializer_list<std::pair<QString, QVariant>> values) {
    // The master link and its fields are saved before detaching, because the link is put back
    // after post with the same fields.
    storage::Table *master = t.masterSource();
    const QString fields = t.masterFields();
    t.setMasterSource(nullptr);
    t.insert();
    t.fieldByName("DATTOLIG").setAsString(key);
    for (const auto &[name, v] : values) {
      // The cell's setter follows the value's type: 3 goes through setAsInteger, 4.75 through
      // setAsFloat, and "Fenekezés" through setAsString.
      if (v.typeId() == QMetaType::Double)
        t.fieldByName(name).setAsFloat(v.toDouble());
      else if (v.typeId() == QMetaType::Int)
        t.fieldByName(name).setAsInteger(v.toInt());
      else
        t.fieldByName(name).setAsString(v.toString());
    }
    t.post();
    t.setMasterSource(master, fields);
  }

  ProgramFolder folder;
  std::unique_ptr<TDataModule2> dm;
  // A fixed print time keeps the printed date the same on every run.
  const QDateTime when{QDate(2024, 6, 1), QTime(8, 0)};
  const QString k1 = "2024.05.01 - 05:00 - 10:00";
  const QString k2 = "2024.05.02 - 06:00 - 12:30";
};

// Matches a whole text item, not a part of one, so "4,75" is not found inside a longer text.
bool hasText(const report::Page &p, const QString &t) {
  return p.texts().contains(t);
}

TEST_F(CatchReports, GeneralDataPrintsEveryTripWithItsTotalsOrEmptyTotals) {
  addTrip("2024.05.01", "05:00", "10:00", "Tisza, Szolnok");
  // A 400-character place name tests how the report cuts text that is wider than its box.
  addTrip("2024.05.02", "06:00", "12:30", QString(400, QChar('x')));
  addDetail(*dm->tbl_F_halak_ossz, k1,
            {{"HSZ", 3}, {"HS", 4.75}, {"NHSZ", 1}, {"NHS", 2.5}, {"EHSZ", 2}, {"EHS", 2.25}});
  TQuickReport72 r(*dm);
  const auto pages = r.layout(when);
  ASSERT_EQ(pages.size(), 2u);  // the 832-pixel detail band fills a page
  const report::Page &p1 = pages[0];
  EXPECT_TRUE(hasText(p1, "Fogás eredmény (horgászat) adatok listája"));
  EXPECT_TRUE(hasText(p1, "/Általános adatok/"));
  EXPECT_TRUE(hasText(p1, "2024.05.01"));
  EXPECT_TRUE(hasText(p1, "Tisza, Szolnok"));
  EXPECT_TRUE(hasText(p1, "True"));
  // Amounts print with a decimal comma.
  EXPECT_TRUE(hasText(p1, "4,75"));
  EXPECT_TRUE(hasText(p1, "2,25"));
  const report::Page &p2 = pages[1];
  EXPECT_TRUE(hasText(p2, "False"));
  EXPECT_TRUE(hasText(p2, "Halak száma összesen:"));
  EXPECT_FALSE(hasText(p2, "4,75"));  // no totals row: the labels print without values
  for (const report::PageItem &i : p2.items)
    if (i.text.startsWith("xxx")) {
      EXPECT_LT(i.text.size(), 400);  // cut at its 281-pixel box
      EXPECT_EQ(i.rect.width(), 281);
    }
}

TEST_F(CatchReports, MethodsTemplateStartsEveryTripOnANewPageAndPrintsOneEmptyLineWithoutMethods) {
  addTrip("2024.05.01", "05:00", "10:00", "A");
  addTrip("2024.05.02", "06:00", "12:30", "B");
  addDetail(*dm->tbl_F_Hmodsz, k1, {{"HMODSZER", "Fenekezés"}});
  addDetail(*dm->tbl_F_Hmodsz, k1, {{"HMODSZER", "Úszózás"}});
  addDetail(*dm->tbl_F_Felsz, k2, {{"FELSZ", "Bot"}});
  TQuickReport73 r(*dm);
  const auto pages = r.layout(when);
  // One page for each trip, because the methods template starts every trip on a new page.
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_TRUE(hasText(pages[0], "Fenekezés"));
  EXPECT_TRUE(hasText(pages[0], "Úszózás"));
  // The tackle "Bot" belongs to k2 only, so it must not appear on k1's page.
  EXPECT_FALSE(hasText(pages[0], "Bot"));
  EXPECT_TRUE(hasText(pages[1], "Bot"));
  // Trip 2 has no methods: one empty 18-pixel line under the caption, then the tackle caption.
  int captionY = -1, tackleCaptionY = -1;
  for (const report::PageItem &i : pages[1].items) {
    if (i.text == "Alkalmazott horgász módszerek") captionY = i.rect.y();
    if (i.text == "Alkalmazott felszerelések") tackleCaptionY = i.rect.y();
  }
  ASSERT_GE(captionY, 0);
  EXPECT_EQ(tackleCaptionY, captionY - 64 + 85 + 18 + 8);
}

TEST_F(CatchReports, LongFishListRunsOnWithHeaderAndFooter) {
  addTrip("2024.05.01", "05:00", "10:00", "A");
  for (int i = 0; i < 40; ++i)
    addDetail(*dm->tbl_F_Halak, k1, {{"HAL", QString("Ponty %1").arg(i)}, {"DARAB", 1}, {"SULY", 1.5}});
  TQuickReport75 r(*dm);
  const auto pages = r.layout(when);
  // This is checked before the header and footer loop, so a single-page layout fails here instead
  // of passing that loop.
  ASSERT_GE(pages.size(), 2u);
  for (const auto &p : pages) {
    EXPECT_TRUE(hasText(p, "/Fogás eredmények - fogott halak/"));
    EXPECT_TRUE(hasText(p, ". oldal"));
  }
  EXPECT_TRUE(hasText(pages[0], "Ponty 0"));
  // 40 rows of 41 pixels run over two pages; the 395-pixel notes band then needs a third.
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_TRUE(hasText(pages[1], "Ponty 39"));
  EXPECT_FALSE(hasText(pages[1], "Egyéb - A:"));
  EXPECT_TRUE(hasText(pages[2], "Egyéb - A:"));
  EXPECT_TRUE(hasText(pages[0], "1,5"));
}

TEST_F(CatchReports, FilteredTripsOnlyAndTheTitleCanChange) {
  addTrip("2024.05.01", "05:00", "10:00", "Első hely");
  addTrip("2024.05.02", "06:00", "12:30", "Második hely");
  TQuickReport74 r(*dm);
  // The filter limits tbl_F to k2 while `only` is in scope; the report follows the table's filter
  // and prints one page.
  storage::ScopedFilter only(*dm->tbl_F, "DATTOLIG = '" + k2 + "'");
  // The title label is changed before layout, and the page shows the new text.
  r.QRLabel1().text = "Tárolt Fogás Eredmény (horgászat) Adatok";
  const auto pages = r.layout(when);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_TRUE(hasText(pages[0], "Második hely"));
  EXPECT_FALSE(hasText(pages[0], "Első hely"));
  EXPECT_TRUE(hasText(pages[0], "Tárolt Fogás Eredmény (horgászat) Adatok"));
}

TEST_F(CatchReports, PdfOfTheFishReportReadsBack) {
  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext missing";
  addTrip("2024.05.01", "05:00", "10:00", "Balaton");
  addDetail(*dm->tbl_F_Halak, k1, {{"HAL", "Süllő"}, {"DARAB", 2}, {"SULY", 3.25}, {"HOSSZ", 55}});
  TQuickReport75 r(*dm);
  const QString pdf = folder.file("r75.pdf");
  report::writePdf(pdf, r, when);
  QProcess p;
  // "-" sends the text to standard output, and UTF-8 output keeps the accented fish and place
  // names comparable once they are decoded with fromUtf8.
  p.start("pdftotext", {"-enc", "UTF-8", pdf, "-"});
  ASSERT_TRUE(p.waitForFinished(30000));
  const QString text = QString::fromUtf8(p.readAllStandardOutput());
  for (const char *t :
       {"Süllő", "3,25", "55", "Balaton", "Fotó állomány", "- Orvanta - https://www.tarkolin.example -"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t;
}

// The fish report of a trip with 30 fish, turned to landscape in the preview window and
// printed from it to a PDF: every fish, the totals and every page's footer are on the paper.
TEST_F(CatchReports, FishReportTurnedToLandscapeInThePreviewPrintsEveryFishTotalAndFooter) {
  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext missing";
  QTranslator hungarian;
  // The Hungarian Qt translation gives the preview's toolbar button the text "Fekvő", which is how
  // the landscape button is found; it is removed again after printing.
  ASSERT_TRUE(hungarian.load("qtbase_hu", QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
  QCoreApplication::installTranslator(&hungarian);
  addTrip("2024.05.01", "05:00", "10:00", "Balaton");
  constexpr int kFish = 30;
  for (int i = 1; i <= kFish; ++i)
    addDetail(*dm->tbl_F_Halak, k1,
              {{"HAL", QString("Ponty %1").arg(i, 2, 10, QChar('0'))}, {"DARAB", 1}, {"SULY", 1.5}});
  addDetail(*dm->tbl_F_halak_ossz, k1, {{"HSZ", kFish}, {"HS", 45.25}, {"NHSZ", kFish}, {"NHS", 45.25}});
  TQuickReport75 r(*dm);
  const QString pdf = folder.file("fekvo.pdf");
  bool shown = false;
  print_steps::printFromPreview([&] { r.Preview(); },
                                [](QWidget *preview) {
                                  QWidget *landscape = print_steps::toolButton(preview, "Fekvő");
                                  ASSERT_TRUE(landscape);
                                  QTest::mouseClick(landscape, Qt::LeftButton);
                                },
                                pdf, &shown);
  QCoreApplication::removeTranslator(&hungarian);
  // printFromPreview sets `shown` only once the preview has appeared, so false means nothing was
  // printed from it.
  ASSERT_TRUE(shown);
  const QStringList pages = print_steps::pdfPageTexts(pdf);
  // 718 pixels a page: the trip and 12 fish, then 14 more, then 4 and the notes with the totals.
  ASSERT_EQ(pages.size(), 3);
  const QString all = pages.join('\n');
  for (int i = 1; i <= kFish; ++i)
    EXPECT_EQ(all.count(QString("Ponty %1").arg(i, 2, 10, QChar('0'))), 1) << "fish " << i;
  for (const char *t : {"Halak száma összesen:", "Halak súlya összesen:", "45,25", "Egyéb - A:"})
    EXPECT_TRUE(pages.last().contains(QString::fromUtf8(t))) << t;
  for (int p = 0; p < pages.size(); ++p) {
    // The page number, then optional blanks, then ". oldal"; \b stops page 1 matching the "1" in
    // "11. oldal". Pages count from 1.
    EXPECT_TRUE(pages[p].contains(QRegularExpression(QString("\\b%1\\s*\\. oldal").arg(p + 1)))) << p + 1;
    EXPECT_TRUE(pages[p].contains("- Orvanta - https://www.tarkolin.example -")) << p + 1;
  }
}

// The general data of a trip whose notes fill their box on the A4 portrait page, previewed on
// a shorter page and printed from the preview: every line of the notes, the totals and the
// footer of every page are on the paper; on A4 portrait it stays one page.
TEST_F(CatchReports, GeneralDataNotesPrintWholeOnEveryPaperTheUserSetsUp) {
  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext missing";
  QTranslator hungarian;
  ASSERT_TRUE(hungarian.load("qtbase_hu", QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
  QCoreApplication::installTranslator(&hungarian);
  addTrip("2024.05.01", "05:00", "10:00", "Tisza, Szolnok");
  QStringList notes;
  // Thirty-four zero-padded lines make the notes long enough to fill their box on an A4 portrait
  // page.
  for (int i = 1; i <= 34; ++i)
    notes << QString("Megjegyzés %1. sora: szél a gát felől").arg(i, 2, 10, QChar('0'));
  storage::Table &f = *dm->tbl_F;
  // The notes go on the only trip through edit, with "\r\n" between the lines.
  f.first();
  f.edit();
  f.fieldByName("EGYEBALT").setAsString(notes.join("\r\n"));
  f.post();
  addDetail(*dm->tbl_F_halak_ossz, k1, {{"HSZ", 3}, {"HS", 4.75}, {"NHSZ", 1}, {"NHS", 2.5}});
  TQuickReport72 r(*dm);

  for (const print_steps::Paper &paper : print_steps::papersToTry()) {
    SCOPED_TRACE(paper.what);
    const QString pdf = folder.file("altalanos.pdf");
    // The file is removed before each paper, so a PDF left over from the previous paper cannot
    // pass the checks.
    QFile::remove(pdf);
    bool shown = false;
    print_steps::printFromPreview([&] { r.Preview(); }, paper.choose, pdf, &shown);
    ASSERT_TRUE(shown);
    const QStringList pages = print_steps::pdfPageTexts(pdf);
    ASSERT_FALSE(pages.isEmpty());
    print_steps::expectPagesOf(paper, pages);
    const QString all = pages.join('\n');
    // Each note line must appear once and in order; the returned position of the last line is used
    // to check that the totals caption comes after all the notes.
    const int last = print_steps::expectEachOnceInOrder(all, notes);
    EXPECT_GT(all.indexOf("Halak száma összesen:"), last);
    EXPECT_TRUE(pages.last().contains("4,75"));
    for (int p = 0; p < pages.size(); ++p) {
      EXPECT_TRUE(pages[p].contains(QRegularExpression(QString("\\b%1\\s*\\. oldal").arg(p + 1)))) << p + 1;
      EXPECT_TRUE(pages[p].contains("- Orvanta - https://www.tarkolin.example -")) << p + 1;
    }
  }
  QCoreApplication::removeTranslator(&hungarian);
}

}  // namespace
