#include "platform/report/report.h"
#include "platform/forms/messages.h"
#include "platform/report/preview.h"
#include "platform/report/print_module.h"
#include "platform/report/print_record.h"
#include "platform/shell/whole_file.h"
#include "platform/storage/database.h"
#include "platform/storage/table.h"
#include "print_preview_steps.h"
#include "qstring_print.h"
#include "recording_previewer.h"
#include "troubled_disk.h"

#include <gtest/gtest.h>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QTranslator>
#include <QWidget>
#include <QtTest/QTest>

#include <functional>
#include <memory>

using namespace report;
using print_steps::choosePaper;
using print_steps::inPageSetUp;
using print_steps::printButton;
using print_steps::printToFileIn;
using print_steps::whenModalShows;

namespace {

// A master table of trips and a detail table of items, linked by KEY.
class ReportFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    storage::Database::createFile(
        dir.filePath("r.db"),
        {"CREATE TABLE M (KEY TEXT COLLATE HU, NUM FLOAT, CNT INTEGER, FLAG BOOLEAN, NOTE MEMOTEXT COLLATE "
         "HU)",
         "CREATE INDEX M__KEY ON M(KEY)", "CREATE TABLE D (KEY TEXT COLLATE HU, ITEM TEXT COLLATE HU)",
         "CREATE INDEX D__KEY ON D(KEY)"});
    db.open(dir.path(), "r.db");
    master = std::make_unique<storage::Table>(&db, "M");
    detail = std::make_unique<storage::Table>(&db, "D");
    master->setIndexName("KEY");
    detail->setIndexName("KEY");
    master->setActive(true);
    detail->setActive(true);
    detail->setMasterSource(master.get(), "KEY");
  }

  void addMaster(const QString &key, const QVariant &num, const QVariant &flag, const QString &note = {}) {
    master->insert();
    master->fieldByName("KEY").setAsString(key);
    if (num.isValid()) master->fieldByName("NUM").setAsFloat(num.toDouble());
    if (flag.isValid()) master->fieldByName("FLAG").setAsBoolean(flag.toBool());
    if (!note.isEmpty()) master->fieldByName("NOTE").setAsString(note);
    master->post();
  }
  void addDetail(const QString &key, const QString &item) {
    detail->setMasterSource(nullptr);
    detail->insert();
    detail->fieldByName("KEY").setAsString(key);
    detail->fieldByName("ITEM").setAsString(item);
    detail->post();
    detail->setMasterSource(master.get(), "KEY");
  }

  // Header 50, detail 100 per row with the key, items of 30, footer 40.
  std::unique_ptr<ReportTemplate> makeTemplate(bool newPage = false) {
    auto t = std::make_unique<ReportTemplate>("Test");
    t->setDataSet(master.get());
    Band header;
    header.kind = BandKind::PageHeader;
    header.height = 50;
    header.elements = {label(8, 8, "Fejléc", kBold)};
    Band det;
    det.kind = BandKind::Detail;
    det.height = 100;
    det.newPage = newPage;
    det.elements = {label(8, 8, "Kulcs:"), dataField(60, 8, "KEY", 200), dataField(300, 8, "NUM", 100),
                    dataField(420, 8, "FLAG", 80)};
    Band items;
    items.kind = BandKind::SubDetail;
    items.height = 30;
    items.dataSet = detail.get();
    items.elements = {dataField(24, 0, "ITEM", 300)};
    t->bands() = {header, det, items, standardPageFooter()};
    return t;
  }

  QTemporaryDir tmp;
  QDir dir{tmp.path()};
  storage::Database db;
  std::unique_ptr<storage::Table> master, detail;
  const QDateTime when{QDate(2024, 3, 5), QTime(14, 30, 0)};
};

int countText(const Page &p, const QString &t) {
  return static_cast<int>(p.texts().count(t));
}

TEST_F(ReportFixture, DisplayTextsFollowTheGeneralNumberFormat) {
  addMaster("a", 2.5, true);
  addMaster("b", 1234567.125, false);
  addMaster("c", QVariant(), QVariant());
  auto t = makeTemplate();
  const auto pages = t->layout(when);
  ASSERT_EQ(pages.size(), 1u);
  const QStringList texts = pages[0].texts();
  EXPECT_TRUE(texts.contains("2,5"));
  EXPECT_TRUE(texts.contains("1234567,125"));
  EXPECT_TRUE(texts.contains("True"));
  EXPECT_TRUE(texts.contains("False"));
  // The third row has an empty number and Boolean: nothing prints for them.
  EXPECT_EQ(texts.filter("True").size() + texts.filter("False").size(), 2);
  EXPECT_TRUE(texts.contains("2024.03.05 14:30:00"));
  EXPECT_TRUE(texts.contains("- Orvanta - https://www.tarkolin.example -"));
}

TEST_F(ReportFixture, SubDetailPrintsItsRowsOrOnceEmpty) {
  addMaster("a", 1, true);
  addMaster("b", 2, true);
  addDetail("a", "első");
  addDetail("a", "második");
  auto t = makeTemplate();
  const auto pages = t->layout(when);
  ASSERT_EQ(pages.size(), 1u);
  const Page &p = pages[0];
  EXPECT_EQ(countText(p, "első"), 1);
  EXPECT_EQ(countText(p, "második"), 1);
  // Detail rows: 50 header, a: 100 + 2*30, b: 100 + one empty 30 line -> footer items stay put.
  int lastKeyY = -1;
  for (const PageItem &i : p.items)
    if (i.text == "b") lastKeyY = i.rect.y();
  EXPECT_EQ(lastKeyY, 50 + 100 + 60 + 8);
  int emptyItems = 0;
  for (const PageItem &i : p.items)
    if (i.kind == PageItem::Text && i.text.isEmpty() && i.rect.x() == 24) ++emptyItems;
  EXPECT_EQ(emptyItems, 1);
}

TEST_F(ReportFixture, BandsThatDoNotFitMoveWholeToTheNextPage) {
  // 1047 printable: header 50, footer 40 -> 957 for rows of 100 + 30 = 130 -> 7 rows a page.
  for (int i = 0; i < 10; ++i) {
    const QString key = QString("k%1").arg(i, 2, 10, QChar('0'));
    addMaster(key, i, true);
    addDetail(key, "tétel " + key);
  }
  auto t = makeTemplate();
  const auto pages = t->layout(when);
  ASSERT_EQ(pages.size(), 2u);
  for (std::size_t n = 0; n < pages.size(); ++n) {
    EXPECT_EQ(countText(pages[n], "Fejléc"), 1) << n;
    int pageNumbers = 0;
    for (const PageItem &i : pages[n].items)
      if (i.rect.x() == 616) {
        ++pageNumbers;
        EXPECT_EQ(i.text, QString::number(n + 1));
      }
    EXPECT_EQ(pageNumbers, 1) << n;
    for (const PageItem &i : pages[n].items) {
      EXPECT_LE(i.rect.bottom(), ReportTemplate::kPageHeight) << i.text.toStdString();
      if (i.kind == PageItem::Rule) {
        EXPECT_EQ(i.rect.y(), ReportTemplate::kPageHeight - 40);
      }
    }
  }
  EXPECT_EQ(countText(pages[0], "k06"), 1);
  EXPECT_EQ(countText(pages[1], "k07"), 1);
  // A row's items never print below the footer's top edge.
  for (const auto &p : pages)
    for (const PageItem &i : p.items)
      if (i.text.startsWith("tétel")) {
        EXPECT_LE(i.rect.y() + 30, ReportTemplate::kPageHeight - 40);
      }
}

TEST_F(ReportFixture, NewPageDetailStartsEveryRowOnItsOwnPage) {
  addMaster("a", 1, true);
  addMaster("b", 2, true);
  addMaster("c", 3, true);
  auto t = makeTemplate(true);
  const auto pages = t->layout(when);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(countText(pages[2], "c"), 1);
  EXPECT_EQ(countText(pages[2], "a"), 0);
}

TEST_F(ReportFixture, FilterIsHonouredAndThePositionRestored) {
  addMaster("a", 1, true);
  addMaster("b", 2, true);
  addMaster("c", 3, true);
  master->setFilter("KEY <> 'b'");
  master->setFiltered(true);
  master->last();
  auto t = makeTemplate();
  const auto pages = t->layout(when);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(countText(pages[0], "b"), 0);
  EXPECT_EQ(countText(pages[0], "a"), 1);
  EXPECT_EQ(countText(pages[0], "c"), 1);
  EXPECT_EQ(master->fieldByName("KEY").asString(), QString("c"));
  EXPECT_TRUE(master->filtered());
}

// A summary band with the master's note after the rows; the header and footer on their one page.
std::unique_ptr<ReportTemplate> withSummary(std::unique_ptr<ReportTemplate> t) {
  Band summary;
  summary.kind = BandKind::Summary;
  summary.height = 60;
  summary.elements = {label(8, 8, "Összegzés:"), dataField(100, 8, "NOTE", 300)};
  t->bands().insert(t->bands().end() - 1, summary);
  t->bands().front().firstPageOnly = true;
  t->bands().back().lastPageOnly = true;
  return t;
}

TEST_F(ReportFixture, SummaryFollowsTheLastRowOnceAndReadsTheRecordTheReportFound) {
  addMaster("a", 1, true, "első megjegyzés");
  addMaster("b", 2, true, "második megjegyzés");
  addDetail("b", "tétel");
  master->first();
  auto t = withSummary(makeTemplate());
  const auto pages = t->layout(when);
  ASSERT_EQ(pages.size(), 1u);
  const QStringList texts = pages[0].texts();
  ASSERT_EQ(texts.count("Összegzés:"), 1);
  EXPECT_EQ(texts.count("első megjegyzés"), 1);
  EXPECT_EQ(texts.count("második megjegyzés"), 0);
  // After the detail rows: header 50, a 100 + one empty item 30, b 100 + its item 30.
  for (const PageItem &i : pages[0].items) {
    if (i.text == "Összegzés:") {
      EXPECT_EQ(i.rect.y(), 50 + 130 + 130 + 8);
    }
  }
  EXPECT_EQ(master->fieldByName("KEY").asString(), QString("a"));
}

TEST_F(ReportFixture, AnEmptyDataSetStillGetsItsPageWithTheSummary) {
  auto t = withSummary(makeTemplate());
  const auto pages = t->layout(when);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(countText(pages[0], "Fejléc"), 1);
  EXPECT_EQ(countText(pages[0], "Összegzés:"), 1);
  EXPECT_EQ(countText(pages[0], "Kulcs:"), 0);
  EXPECT_EQ(countText(pages[0], "Tarkolin"), 1);
}

TEST_F(ReportFixture, HeaderOnTheFirstPageAndFooterOnTheLastOnly) {
  // Seven rows of 130 fill the first page (see above); the other three and the summary
  // share the second.
  for (int i = 0; i < 10; ++i) {
    const QString key = QString("k%1").arg(i, 2, 10, QChar('0'));
    addMaster(key, i, true);
    addDetail(key, "tétel " + key);
  }
  auto t = withSummary(makeTemplate());
  const std::vector<Page> pages = t->layout(when);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(countText(pages[0], "Fejléc"), 1);
  EXPECT_EQ(countText(pages[1], "Fejléc"), 0);
  EXPECT_EQ(countText(pages[0], "Tarkolin"), 0);
  EXPECT_EQ(countText(pages[1], "Tarkolin"), 1);
  EXPECT_EQ(countText(pages[1], "Összegzés:"), 1);
  // Without the header, the second page starts at its top edge.
  int firstY = ReportTemplate::kPageHeight;
  for (const PageItem &i : pages[1].items) firstY = std::min(firstY, i.rect.y());
  EXPECT_EQ(firstY, 8);
}

TEST_F(ReportFixture, WalkIndexOrdersTheRowsAndTheTableKeepsItsOwnIndexFilterAndPosition) {
  addMaster("c", 3, true);
  addMaster("á", 1, true);
  addMaster("b", 2, true);
  addMaster("x", 9, true);
  master->setIndexName(QString());  // storage order: c, á, b, x
  master->setFilter("KEY <> 'x'");
  master->setFiltered(true);
  master->first();
  master->next();  // on "á"
  auto t = makeTemplate();
  t->setWalkIndex("KEY");
  const auto pages = t->layout(when);
  ASSERT_EQ(pages.size(), 1u);
  QStringList keys;
  for (const QString &text : pages[0].texts())
    if (text == "á" || text == "b" || text == "c" || text == "x") keys << text;
  EXPECT_EQ(keys, QStringList({"á", "b", "c"}));
  EXPECT_EQ(master->indexName(), QString());
  EXPECT_TRUE(master->filtered());
  EXPECT_EQ(master->filter(), QString("KEY <> 'x'"));
  EXPECT_EQ(master->fieldByName("KEY").asString(), QString("á"));
  master->first();
  EXPECT_EQ(master->fieldByName("KEY").asString(), QString("c"));  // still the storage order
}

TEST_F(ReportFixture, FixedBoxesCutTheirTextAndMemosWrapAndCut) {
  const QString longKey(300, QChar('W'));
  QString note;
  for (int i = 0; i < 200; ++i) note += QString("szó%1 ").arg(i);
  addMaster(longKey, 1, true, note);
  auto t = makeTemplate();
  t->bands()[1].elements.push_back(memoBox(8, 30, "NOTE", 200, 60));
  const auto pages = t->layout(when);
  ASSERT_EQ(pages.size(), 1u);
  bool sawKey = false, sawMemo = false;
  for (const PageItem &i : pages[0].items) {
    if (i.text.startsWith("WWW")) {
      sawKey = true;
      EXPECT_LT(i.text.size(), longKey.size());
      EXPECT_GT(i.text.size(), 3);
      EXPECT_EQ(i.rect.width(), 200);
    }
    if (i.text.startsWith("szó0")) {
      sawMemo = true;
      const QStringList lines = i.text.split('\n');
      EXPECT_GE(lines.size(), 2);
      EXPECT_LE(lines.size(), 5);  // 60 pixels hold only a few lines of 10 pt text
      EXPECT_FALSE(i.text.contains("szó199"));
    }
  }
  EXPECT_TRUE(sawKey);
  EXPECT_TRUE(sawMemo);
}

// A band as tall as an A4 portrait page (a memo box reaching down to the footer), laid out
// for shorter pages: the memo's lines continue on the next pages, each line once and in order,
// nothing below a page's footer, and what follows the box comes after its last line. On A4
// portrait and on paper that holds the band it stays one page as it was made.
TEST_F(ReportFixture, AMemoTallerThanThePageContinuesOnTheNextPages) {
  constexpr int kLines = 45;
  QStringList lines;
  for (int i = 1; i <= kLines; ++i) lines << QString("jegyzet sor %1").arg(i, 2, 10, QChar('0'));
  addMaster("egyetlen", 1, true, lines.join("\r\n"));
  auto t = makeTemplate();
  t->bands().erase(t->bands().begin() + 2);  // no items
  // Header 50, footer 40: 957 of room on A4 portrait, this band takes 950 of it.
  t->bands()[1].height = 950;
  t->bands()[1].elements.push_back(memoBox(8, 40, "NOTE", 600, 880));
  t->bands()[1].elements.push_back(label(8, 925, "A jegyzet vége"));

  struct Paper {
    const char *what;
    QPageSize size;
    QPageLayout::Orientation orientation;
    int pages;  // 0: more than one
  };
  const Paper papers[] = {
      {"A4 portrait", QPageSize(QPageSize::A4), QPageLayout::Portrait, 1},
      {"A4 landscape", QPageSize(QPageSize::A4), QPageLayout::Landscape, 0},
      {"A5 portrait, drawn smaller", QPageSize(QPageSize::A5), QPageLayout::Portrait, 1},
      {"A5 landscape", QPageSize(QPageSize::A5), QPageLayout::Landscape, 0},
      {"Letter landscape", QPageSize(QPageSize::Letter), QPageLayout::Landscape, 0},
  };
  for (const Paper &paper : papers) {
    SCOPED_TRACE(paper.what);
    QPdfWriter pdf(dir.filePath("tall.pdf"));
    pdf.setResolution(300);
    pdf.setPageLayout(
        QPageLayout(paper.size, paper.orientation, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
    const auto pages = t->layout(when, &pdf);
    if (paper.pages > 0) {
      ASSERT_EQ(pages.size(), std::size_t(paper.pages));
    } else {
      ASSERT_GT(pages.size(), 1u);
    }
    QStringList printed;
    std::size_t endPage = 0, lastLinePage = 0;
    for (std::size_t n = 0; n < pages.size(); ++n) {
      // The footer's rule marks where the page's own room ends.
      int footerTop = -1;
      for (const PageItem &i : pages[n].items)
        if (i.kind == PageItem::Rule) footerTop = i.rect.y();
      ASSERT_GT(footerTop, 0) << "page " << n + 1;
      for (const PageItem &i : pages[n].items) {
        if (i.rect.y() >= footerTop) continue;  // the footer
        if (i.text.startsWith("jegyzet sor")) {
          const QStringList here = i.text.split('\n');
          printed << here;
          lastLinePage = n;
          // The lines drawn one below the other, the last one above the footer.
          const double lineHeight =
              QFontMetricsF(reportFont(kRegular), &pdf).height() * 96.0 / pdf.logicalDpiY();
          EXPECT_LE(i.rect.y() + here.size() * lineHeight, footerTop + 0.5) << "page " << n + 1;
        } else if (i.kind == PageItem::Text) {
          EXPECT_LE(i.rect.bottom(), footerTop) << i.text.toStdString() << " page " << n + 1;
        }
        if (i.text == "A jegyzet vége") endPage = n;
      }
    }
    EXPECT_EQ(printed, lines);
    EXPECT_GE(endPage, lastLinePage);
    EXPECT_EQ(countText(pages[0], "egyetlen"), 1);
    int ends = 0;
    for (const Page &p : pages) ends += countText(p, "A jegyzet vége");
    EXPECT_EQ(ends, 1);
  }
}

// One record of a filtered table, its quote doubled in the filter; the filter, the position
// and the title come back, also when the preview fails.
TEST_F(ReportFixture, PrintCurrentRecordPreviewsTheRecordAloneAndPutsEverythingBack) {
  addMaster("a'b", 1, true);
  addMaster("c", 2, false);
  addMaster("d", 3, true);
  auto t = makeTemplate();
  Element title = label(8, 30, "Lista", kBold, 300);
  title.name = "QRLabel1";
  t->bands()[0].elements.push_back(title);
  t->setTitleLabel("QRLabel1");
  master->setFilter("KEY <> 'c'");
  master->setFiltered(true);
  master->first();  // on "a'b"

  RecordingPreviewer rec;
  {
    ScopedPreviewer guard(rec);
    PrintCurrentRecord(*master, "KEY", "KEY = ", *t, "Egy rekord");
  }
  ASSERT_EQ(rec.shown.size(), 1u);
  EXPECT_EQ(rec.shown[0].title, QString("Egy rekord"));
  ASSERT_EQ(rec.shown[0].pages.size(), 1u);
  EXPECT_EQ(countText(rec.shown[0].pages[0], "a'b"), 1);
  EXPECT_EQ(countText(rec.shown[0].pages[0], "d"), 0);
  EXPECT_EQ(t->title(), QString("Lista"));
  EXPECT_EQ(master->filter(), QString("KEY <> 'c'"));
  EXPECT_TRUE(master->filtered());
  EXPECT_EQ(master->fieldByName("KEY").asString(), QString("a'b"));

  struct Failing : Previewer {
    void preview(ReportTemplate &, const QDateTime &) override { throw std::runtime_error("nyomtató hiba"); }
  } failing;
  master->last();  // on "d"
  {
    ScopedPreviewer guard(failing);
    EXPECT_THROW(PrintCurrentRecord(*master, "KEY", "KEY = ", *t, "Egy rekord"), std::runtime_error);
  }
  EXPECT_EQ(t->title(), QString("Lista"));
  EXPECT_EQ(master->filter(), QString("KEY <> 'c'"));
  EXPECT_TRUE(master->filtered());
  EXPECT_EQ(master->fieldByName("KEY").asString(), QString("d"));
  EXPECT_EQ(master->recordCount(), 2);
}

TEST_F(ReportFixture, PdfCarriesTheTextsWithAccents) {
  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext missing";
  addMaster("árvíztűrő tükörfúrógép", 2.5, true);
  auto t = makeTemplate();
  const QString pdf = dir.filePath("r.pdf");
  writePdf(pdf, *t, when);
  QProcess p;
  p.start("pdftotext", {"-enc", "UTF-8", "-layout", pdf, "-"});
  ASSERT_TRUE(p.waitForFinished(30000));
  const QString text = QString::fromUtf8(p.readAllStandardOutput());
  EXPECT_TRUE(text.contains("árvíztűrő tükörfúrógép")) << text.toStdString();
  EXPECT_TRUE(text.contains("2,5"));
  EXPECT_TRUE(text.contains("- Orvanta - https://www.tarkolin.example -"));
  EXPECT_TRUE(text.contains(". oldal"));
}

TEST_F(ReportFixture, PreviewGoesThroughTheSeam) {
  addMaster("a", 1, true);
  RecordingPreviewer rec;
  ScopedPreviewer guard(rec);
  auto t = makeTemplate();
  t->Preview();
  ASSERT_EQ(rec.shown.size(), 1u);
  EXPECT_EQ(rec.shown[0].report, QString("Test"));
  // No title label and no window: never the template's name.
  EXPECT_EQ(rec.shown[0].title, QString("Nyomtatási kép"));
  EXPECT_EQ(rec.shown[0].pages.size(), 1u);
}

TEST_F(ReportFixture, WithoutATitleThePreviewIsNamedAfterThePrintingWindow) {
  addMaster("a", 1, true);
  auto t = makeTemplate();
  t->bands()[0].elements[0].name = "Cim";
  t->setTitleLabel("Cim");
  t->labelNamed("Cim")->text = " ";
  RecordingPreviewer rec;
  ScopedPreviewer guard(rec);
  QDialog window;
  window.setWindowTitle("Halételek receptjei:");
  QTimer::singleShot(0, &window, [&] {
    t->Preview();
    window.close();
  });
  window.exec();
  ASSERT_EQ(rec.shown.size(), 1u);
  EXPECT_EQ(rec.shown[0].title, QString("Halételek receptjei:"));
}

TEST_F(ReportFixture, ThePreviewWindowIsTitledWithTheReportsTitle) {
  addMaster("a", 1, true);
  auto t = makeTemplate();
  t->bands()[0].elements[0].name = "Cim";
  t->setTitleLabel("Cim");
  EXPECT_EQ(t->title(), QString("Fejléc"));
  t->labelNamed("Cim")->text = "Horgászat adatainak listája";
  QString shownTitle;
  QSize shownSize;
  bool fitToWidth = false;
  whenModalShows(
      "QPrintPreviewDialog",
      [&](QWidget *dialog) {
        shownTitle = dialog->windowTitle();
        shownSize = dialog->size();
        if (auto *fit = dialog->findChild<QAction *>(QStringLiteral("fitWidthAction")))
          fitToWidth = fit->isChecked();
        dialog->close();
      },
      [&] { t->Preview(); });  // the real preview window
  EXPECT_EQ(shownTitle, QString("Horgászat adatainak listája"));
  // Large enough to read: most of the screen, the page fitted to the width of the view.
  const QSize room = QGuiApplication::primaryScreen()->availableGeometry().size();
  EXPECT_GE(shownSize.width(), room.width() * 8 / 10);
  EXPECT_GE(shownSize.height(), room.height() * 8 / 10);
  EXPECT_TRUE(fitToWidth);
}

TEST_F(ReportFixture, ThePrinterSetUpDialogRunsOnTheSharedPrinter) {
  Printer &printer = sharedPrinter();
  EXPECT_EQ(&printer, &sharedPrinter());  // one printer for the program
  bool shown = false;
  bool accepted = true;
  whenModalShows(
      "QPrintDialog",
      [&](QWidget *dialog) {
        shown = true;
        QMetaObject::invokeMethod(dialog, "reject");
      },
      [&] { accepted = printer.setUp(nullptr); });
  EXPECT_TRUE(shown);
  EXPECT_FALSE(accepted);  // cancelled
}

namespace {

// Every line of every fixed box, measured on the device, fits its box.
void expectEveryLineFits(const Page &page, const QPaintDevice &device, const char *where) {
  const double scale = device.logicalDpiX() / 96.0;
  for (const PageItem &item : page.items) {
    if (item.kind != PageItem::Text || !item.fixedBox) continue;
    const QFontMetricsF fm(reportFont(item.style), &device);
    for (const QString &line : item.text.split('\n'))
      EXPECT_LE(fm.horizontalAdvance(line), item.rect.width() * scale)
          << where << ": \"" << line.toStdString() << "\" is wider than its box";
  }
}

}  // namespace

TEST_F(ReportFixture, WhatIsLaidOutForThePrinterIsWhatItPaints) {
  // A long memo of words that each must reach the paper, in a box tall enough for all.
  QStringList words;
  for (int i = 0; i < 30; ++i) words << QString("az idő szép volt, a víz tiszta%1;").arg(i);
  const QString note = words.join(' ');
  addMaster(QString(120, QChar('M')), 1, true, note);
  auto t = makeTemplate();
  t->bands()[1].height = 500;
  t->bands()[1].elements.push_back(memoBox(8, 30, "NOTE", 330, 450));

  const QPagedPaintDevice &printer = sharedPrinter().device();  // the preview's printer, 1200 dpi
  QPdfWriter pdf(dir.filePath("pdf300.pdf"));
  pdf.setResolution(300);
  QImage screen(10, 10, QImage::Format_RGB32);
  screen.setDotsPerMeterX(3780);
  screen.setDotsPerMeterY(3780);
  const std::pair<const QPaintDevice *, const char *> devices[] = {
      {&printer, "printer"}, {&pdf, "pdf"}, {&screen, "screen"}};
  for (const auto &[device, where] : devices) {
    const auto pages = t->layout(when, device);
    ASSERT_EQ(pages.size(), 1u) << where;
    expectEveryLineFits(pages[0], *device, where);
    // Every word of the memo is on one of its lines, in order.
    QString memo;
    for (const PageItem &i : pages[0].items)
      if (i.text.startsWith("az idő")) memo = i.text;
    EXPECT_EQ(memo.split(QRegularExpression("\\s+")), note.split(' ')) << where;
  }
}

}  // namespace

namespace {

// The leftmost and rightmost columns with ink inside the rectangle ({-1, -1}: none).
std::pair<int, int> inkColumns(const QImage &img, const QRect &r) {
  int left = -1, right = -1;
  for (int x = std::max(0, r.left()); x <= std::min(img.width() - 1, r.right()); ++x)
    for (int y = std::max(0, r.top()); y <= std::min(img.height() - 1, r.bottom()); ++y)
      if (qGray(img.pixel(x, y)) < 128) {
        if (left < 0) left = x;
        right = x;
        break;
      }
  return {left, right};
}

}  // namespace

// Lines are painted at their laid-out places: aligned in their boxes, and a line wider than
// its fixed box (laid out for another device) cut at the box's edge.
TEST_F(ReportFixture, PaintedTextsKeepTheirAlignmentAndFixedBoxes) {
  QImage device(2480, 700, QImage::Format_RGB32);  // A4's width at 300 dpi
  device.setDotsPerMeterX(11811);
  device.setDotsPerMeterY(11811);
  device.fill(Qt::white);
  const double scale = 300.0 / 96.0;
  ReportTemplate t("Igazítás");
  t.bands() = {band(BandKind::Summary, 120,
                    {label(100, 10, "Balra igazított", kRegular, 300, Align::Left),
                     label(100, 40, "Középre igazított ŐŰ", kBold, 300, Align::Center),
                     label(100, 70, "Jobbra igazított", kItalic, 300, Align::Right)})};
  const auto pages = t.layout(when, &device);
  ASSERT_EQ(pages.size(), 1u);
  Page page = pages[0];
  PageItem wide;
  wide.kind = PageItem::Text;
  wide.rect = QRect(100, 150, 50, 14);
  wide.text = QString(30, QChar('W'));
  wide.fixedBox = true;  // measured for no device: the painter must cut it
  page.items.push_back(wide);
  PageItem growing = wide;
  growing.rect = QRect(100, 180, 50, 14);
  growing.fixedBox = false;
  page.items.push_back(growing);
  {
    QPainter painter(&device);
    ReportTemplate::paintPage(painter, page);
  }
  const double boxLeft = 100 * scale, boxRight = 400 * scale;
  auto row = [&](int y) { return QRect(0, int(y * scale), device.width(), int(16 * scale)); };
  const auto [l1, r1] = inkColumns(device, row(10));
  EXPECT_GE(l1, boxLeft - 1);
  EXPECT_LE(l1, boxLeft + 8);
  const auto [l2, r2] = inkColumns(device, row(40));
  EXPECT_NEAR((l2 + r2) / 2.0, (boxLeft + boxRight) / 2, 6);
  const auto [l3, r3] = inkColumns(device, row(70));
  EXPECT_LE(r3, boxRight + 1);
  EXPECT_GE(r3, boxRight - 8);
  const auto [l4, r4] = inkColumns(device, row(150));
  EXPECT_GE(l4, boxLeft - 1);
  EXPECT_LE(r4, 150 * scale + 1);
  EXPECT_GE(r4, 150 * scale - 8);
  const auto [l5, r5] = inkColumns(device, row(180));
  EXPECT_GT(r5, 400 * scale);  // a growing box is not cut
}

namespace {

using shell_test::bytesOf;
using shell_test::filesIn;

// A PDF that a reader takes whole: its header at the start, its end mark at the end.
bool isWholePdf(const QByteArray &bytes) {
  return bytes.startsWith("%PDF-") && bytes.trimmed().endsWith("%%EOF");
}

// Where a PDF is written: a disk with room for it, a full disk, a folder that refuses new
// files; over an old file of the same name or none.
struct PdfCase {
  const char *what;
  std::function<std::unique_ptr<shell::WholeFileDisk>()> disk;
  bool hasOld;
  QString reason;  // the message's second line; empty: written
};

std::vector<PdfCase> pdfCases() {
  const auto roomy = [] { return std::make_unique<shell_test::FullDisk>(64 << 20); };
  const auto full = [] { return std::make_unique<shell_test::FullDisk>(4096); };
  const auto refusing = [] { return std::make_unique<shell_test::RefusingFolder>(); };
  return {
      {"room enough, over an old file", roomy, true, {}},
      {"full disk, new file", full, false, "A lemez megtelt: nincs elég hely a PDF állománynak."},
      {"full disk, over an old file", full, true, "A lemez megtelt: nincs elég hely a PDF állománynak."},
      {"refusing folder, over an old file", refusing, true, "Nincs írási jog a mappához."},
  };
}

const QByteArray kOldPdf = "%PDF-1.4 régi lista";

// Puts the old file of the case in place.
void prepareOld(const PdfCase &c, const QString &path) {
  if (!c.hasOld) return;
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(kOldPdf);
}

// What the folder holds after the case: the PDF whole, or the old file as it was, or nothing;
// never a temporary file.
void expectFolderAfter(const PdfCase &c, const QString &folder, const QString &path) {
  const QString name = QFileInfo(path).fileName();
  const bool written = c.reason.isEmpty();
  EXPECT_EQ(filesIn(folder), (written || c.hasOld) ? QStringList{name} : QStringList{});
  if (written)
    EXPECT_TRUE(isWholePdf(bytesOf(path)));
  else if (c.hasOld)
    EXPECT_EQ(bytesOf(path), kOldPdf);
}

}  // namespace

TEST_F(ReportFixture, APdfIsWrittenWholeOrNotThere) {
  addMaster("árvíztűrő tükörfúrógép", 2.5, true);
  auto t = makeTemplate();
  for (const PdfCase &c : pdfCases()) {
    SCOPED_TRACE(c.what);
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath("lista.pdf");
    prepareOld(c, path);
    const auto disk = c.disk();
    shell::ScopedWholeFileDisk seam(*disk);
    try {
      writePdf(path, *t, when);
      EXPECT_TRUE(c.reason.isEmpty()) << "no error";
    } catch (const PdfFileError &e) {
      EXPECT_EQ(e.text(), "A(z) '" + path + "' fájl nem írható !!!\n" + c.reason);
    }
    expectFolderAfter(c, folder.path(), path);
  }
}

// Printed to a file from the preview window as a user prints: the file is whole or the old
// one (or none) is there, and a failure names the file and why and keeps the preview open.
TEST_F(ReportFixture, PrintingToAFileFromThePreviewIsWholeOrSaysWhyAndStays) {
  QTranslator hungarian;
  ASSERT_TRUE(hungarian.load("qtbase_hu", QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
  QCoreApplication::installTranslator(&hungarian);
  addMaster("árvíztűrő tükörfúrógép", 2.5, true);
  auto t = makeTemplate();
  for (const PdfCase &c : pdfCases()) {
    SCOPED_TRACE(c.what);
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath("lista.pdf");
    prepareOld(c, path);
    const auto disk = c.disk();
    shell::ScopedWholeFileDisk seam(*disk);
    forms::ScriptedMessages messages;
    forms::ScopedMessages messageSeam(messages);
    bool shown = false, askedToReplace = false, openAfterPrint = false;
    whenModalShows(
        "QPrintPreviewDialog",
        [&](QWidget *preview) {
          shown = true;
          QWidget *print = printButton(preview);
          ASSERT_TRUE(print && print->isVisible());
          whenModalShows(
              "QPrintDialog", [&](QWidget *dialog) { printToFileIn(dialog, path, askedToReplace); },
              [&] { QTest::mouseClick(print, Qt::LeftButton); });
          openAfterPrint = preview->isVisible();
          preview->close();
        },
        [&] { t->Preview(); });
    ASSERT_TRUE(shown);
    EXPECT_EQ(askedToReplace, c.hasOld);
    if (c.reason.isEmpty()) {
      EXPECT_FALSE(openAfterPrint) << "closed as after a print";
      EXPECT_EQ(messages.count(), 0u);
    } else {
      EXPECT_TRUE(openAfterPrint) << "the preview stays";
      ASSERT_EQ(messages.count(), 1u);
      EXPECT_EQ(messages.last().text, "A(z) '" + path + "' fájl nem írható !!!\n" + c.reason);
      EXPECT_EQ(messages.last().caption, QString("Hiba történt:"));
    }
    expectFolderAfter(c, folder.path(), path);
  }
  QCoreApplication::removeTranslator(&hungarian);
}

namespace {

// Page set-ups a user makes in the preview window before printing.
struct PageChoice {
  const char *what;
  std::function<void(QWidget *preview)> choose;
  QSizeF points;  // the PDF's page, width by height
  int pages;      // of the long list below, reckoned from the paper's printable height
};

// In the page set-up: the margins in millimetres, the top one typed anew.
void chooseTopMargin(QWidget *preview, const QString &mm) {
  inPageSetUp(preview, [&](QWidget *dialog) {
    print_steps::pickFromList(dialog->findChild<QComboBox *>("unitCombo"), "Milliméter (mm)");
    auto *top = dialog->findChild<QAbstractSpinBox *>("topMargin");
    ASSERT_TRUE(top);
    QTest::mouseClick(top, Qt::LeftButton, {}, QPoint(8, top->height() / 2));
    QTest::keyClick(top, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(top, mm);
    QTest::keyClick(top, Qt::Key_Tab);
  });
}

std::vector<PageChoice> pageChoices() {
  return {
      // 1047 pixels high: 31 rows of 30 between header and footer, then 14 and the summary.
      {"A4 portrait, as the preview opens", [](QWidget *) {}, {595.276, 841.89}, 2},
      {"A4 landscape from the tool bar",
       [](QWidget *preview) {
         QWidget *landscape = print_steps::toolButton(preview, "Fekvő");
         ASSERT_TRUE(landscape);
         QTest::mouseClick(landscape, Qt::LeftButton);
       },
       // 718 pixels high: 20 rows a page.
       {841.89, 595.276},
       3},
      // 128 mm wide: drawn at 484/718 of the size, so 190 mm hold 1066 pixels, 32 rows.
      {"A5 from the page set-up",
       [](QWidget *preview) { choosePaper(preview, "A5", false); },
       {419.528, 595.276},
       2},
      // 297 - 100 - 10 mm high: 707 pixels, 20 rows a page.
      {"A4 with a top margin of 100 mm from the page set-up",
       [](QWidget *preview) { chooseTopMargin(preview, "100"); },
       {595.276, 841.89},
       3},
      // 195.9 mm high: 740 pixels, 21 rows a page.
      {"Letter landscape from the page set-up",
       [](QWidget *preview) { choosePaper(preview, "Letter / ANSI A", true); },
       {792, 612},
       3},
  };
}

}  // namespace

// A report longer than a page, previewed on the page the user sets up and printed from the
// preview into a PDF: every row, the summary and every page's footer are on the paper, the
// PDF has the pages the preview showed, and a page too narrow for the columns keeps them all.
TEST_F(ReportFixture, EveryRowTotalAndFooterIsOnThePageTheUserSetUp) {
  if (QStandardPaths::findExecutable("pdftotext").isEmpty() ||
      QStandardPaths::findExecutable("pdfinfo").isEmpty())
    GTEST_SKIP() << "pdftotext or pdfinfo missing";
  QTranslator hungarian;
  ASSERT_TRUE(hungarian.load("qtbase_hu", QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
  QCoreApplication::installTranslator(&hungarian);
  constexpr int kRows = 45;
  for (int i = 1; i <= kRows; ++i)
    addMaster(QString("sor %1").arg(i, 2, 10, QChar('0')), 1000 + i + 0.25, true);
  // Header 50, rows of 30 with a number at the right edge, the summary, the page footer.
  ReportTemplate t("Hosszú lista");
  t.setDataSet(master.get());
  t.bands() = {band(BandKind::PageHeader, 50, {label(8, 8, "Fejléc")}),
               band(BandKind::Detail, 30,
                    {label(8, 6, "Sor:", kRegular), dataField(60, 6, "KEY", 200),
                     dataField(598, 6, "NUM", 120, kRegular, Align::Right)}),
               band(BandKind::Summary, 40,
                    {label(8, 10, "Mindösszesen:"), label(598, 10, "45 sor", kBold, 120, Align::Right)}),
               standardPageFooter()};
  QPdfWriter a4(dir.filePath("a4.pdf"));
  a4.setResolution(300);
  a4.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                               QPageLayout::Millimeter));
  ASSERT_EQ(t.layout(when, &a4).size(), 2u);  // as a PDF of the report is laid out

  for (const PageChoice &c : pageChoices()) {
    SCOPED_TRACE(c.what);
    const QString pdf = dir.filePath("lista.pdf");
    QFile::remove(pdf);
    bool shown = false;
    const int shownPages = print_steps::printFromPreview([&] { t.Preview(); }, c.choose, pdf, &shown);
    ASSERT_TRUE(shown);
    const QSizeF size = print_steps::pdfPageSize(pdf);
    EXPECT_NEAR(size.width(), c.points.width(), 1);
    EXPECT_NEAR(size.height(), c.points.height(), 1);
    const QStringList pages = print_steps::pdfPageTexts(pdf);
    ASSERT_FALSE(pages.isEmpty());
    EXPECT_EQ(shownPages, pages.size()) << "the preview shows the pages that are printed";
    EXPECT_EQ(pages.size(), c.pages);
    // Each row once, whole, in order.
    const QString all = pages.join('\n');
    int last = -1;
    for (int i = 1; i <= kRows; ++i) {
      const QRegularExpression row(QString("sor %1\\s+%2,25\\b").arg(i, 2, 10, QChar('0')).arg(1000 + i));
      const auto found = row.globalMatch(all);
      int at = -1, count = 0;
      for (auto it = found; it.hasNext(); ++count) at = it.next().capturedStart();
      EXPECT_EQ(count, 1) << "row " << i;
      EXPECT_GT(at, last) << "row " << i;
      last = at;
    }
    EXPECT_TRUE(pages.last().contains("Mindösszesen:"));
    EXPECT_TRUE(pages.last().contains("45 sor"));
    for (int p = 0; p < pages.size(); ++p) {
      SCOPED_TRACE(p + 1);
      const QRegularExpression pageNo(QString("\\b%1\\s*\\. oldal").arg(p + 1));
      EXPECT_TRUE(pages[p].contains(pageNo)) << pages[p].toStdString();
      EXPECT_TRUE(pages[p].contains(QRegularExpression("\\d{4}\\.\\d\\d\\.\\d\\d \\d\\d:\\d\\d:\\d\\d")));
      EXPECT_TRUE(pages[p].contains("Tarkolin"));
      EXPECT_TRUE(pages[p].contains("- Orvanta - https://www.tarkolin.example -"));
    }
  }
  QCoreApplication::removeTranslator(&hungarian);
}
