// Steps in the print preview window and its dialogs, as a user takes them, and the PDF that
// comes of a print read back. The print module's windows are not linked into the tests: they
// are found by class name and by what they show.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringList>
#include <QTimer>
#include <QToolBar>
#include <QWidget>
#include <QtTest/QTest>

#include <algorithm>
#include <functional>
#include <vector>

namespace print_steps {

// Runs open, which blocks in a modal window, and hands that window to handle (which closes
// it) once it shows.
inline void whenModalShows(const char *className, const std::function<void(QWidget *)> &handle,
                           const std::function<void()> &open) {
  QTimer poll;
  poll.setInterval(10);
  int ticks = 0;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (++ticks > 500) poll.stop();
    QWidget *dialog = QApplication::activeModalWidget();
    if (!dialog || !dialog->inherits(className)) return;
    poll.stop();
    handle(dialog);
  });
  poll.start();
  open();
}

// The tool bar button of the preview window that prints: the last one.
inline QWidget *printButton(QWidget *preview) {
  auto *bar = preview->findChild<QToolBar *>();
  return bar && !bar->actions().isEmpty() ? bar->widgetForAction(bar->actions().last()) : nullptr;
}

// The tool bar button of the preview window that shows this text ("Fekvő", "Oldalbeállítás").
inline QWidget *toolButton(QWidget *preview, const QString &text) {
  auto *bar = preview->findChild<QToolBar *>();
  if (!bar) return nullptr;
  for (QAction *a : bar->actions())
    if (a->text() == text) return bar->widgetForAction(a);
  return nullptr;
}

// The number of pages the preview window says it shows ("/ 3" beside the page number).
inline int previewPageCount(QWidget *preview) {
  static const QRegularExpression of(QStringLiteral("^/\\s*(\\d+)$"));
  for (const QLabel *label : preview->findChildren<QLabel *>()) {
    const auto m = of.match(label->text().trimmed());
    if (m.hasMatch()) return m.captured(1).toInt();
  }
  return -1;
}

// Opens a combo box's list with the mouse and picks the item of that text with the keys.
inline void pickFromList(QComboBox *combo, const QString &text) {
  ASSERT_TRUE(combo);
  const int index = combo->findText(text);
  ASSERT_GE(index, 0) << text.toStdString();
  QTest::mouseClick(combo, Qt::LeftButton);
  QAbstractItemView *list = combo->view();
  ASSERT_TRUE(list->isVisible());
  QTest::keyClick(list, Qt::Key_Home);
  for (int i = 0; i < index; ++i) QTest::keyClick(list, Qt::Key_Down);
  QTest::keyClick(list, Qt::Key_Return);
  ASSERT_EQ(combo->currentText(), text);
}

// The preview's page set-up dialog opened from its tool bar, set up by `fill` and accepted.
inline void inPageSetUp(QWidget *preview, const std::function<void(QWidget *dialog)> &fill) {
  QWidget *setUp = print_steps::toolButton(preview, "Oldalbeállítás");
  ASSERT_TRUE(setUp);
  bool shown = false;
  whenModalShows(
      "QPageSetupDialog",
      [&](QWidget *dialog) {
        shown = true;
        fill(dialog);
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        ASSERT_TRUE(buttons);
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
      },
      [&] { QTest::mouseClick(setUp, Qt::LeftButton); });
  ASSERT_TRUE(shown);
}

// In the page set-up: the paper picked from its list, optionally turned to landscape.
inline void choosePaper(QWidget *preview, const QString &paper, bool landscape) {
  inPageSetUp(preview, [&](QWidget *dialog) {
    print_steps::pickFromList(dialog->findChild<QComboBox *>("pageSizeCombo"), paper);
    if (landscape) {
      auto *turn = dialog->findChild<QWidget *>("landscape");
      ASSERT_TRUE(turn);
      QTest::mouseClick(turn, Qt::LeftButton, {}, QPoint(8, turn->height() / 2));
    }
  });
}

// In the print dialog: the file printer chosen from the list, the file's name typed into its
// field and the dialog's print button pressed, as a user does; Qt's question whether to
// replace an old file is answered yes.
inline void printToFileIn(QWidget *dialog, const QString &path, bool &askedToReplace) {
  auto *printers = dialog->findChild<QComboBox *>(QStringLiteral("printers"));
  ASSERT_TRUE(printers);
  QTest::mouseClick(printers, Qt::LeftButton);
  QWidget *list = printers->view();
  ASSERT_TRUE(list->isVisible());
  QTest::keyClick(list, Qt::Key_End);
  QTest::keyClick(list, Qt::Key_Return);
  ASSERT_EQ(printers->currentText(), QString("Nyomtatás fájlba (PDF)"));
  auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("filename"));
  ASSERT_TRUE(name && name->isEnabled());
  QTest::mouseClick(name, Qt::LeftButton);
  QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(name, path);
  auto *buttons = dialog->findChild<QDialogButtonBox *>();
  ASSERT_TRUE(buttons);
  whenModalShows(
      "QMessageBox",
      [&](QWidget *box) {
        askedToReplace = true;
        QTest::mouseClick(static_cast<QMessageBox *>(box)->button(QMessageBox::Yes), Qt::LeftButton);
      },
      [&] { QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton); });
}

// In the preview window: the print button pressed and the pages printed into a PDF file.
inline void printPreviewToFile(QWidget *preview, const QString &path) {
  QWidget *print = printButton(preview);
  ASSERT_TRUE(print && print->isVisible());
  bool askedToReplace = false;
  whenModalShows(
      "QPrintDialog", [&](QWidget *dialog) { printToFileIn(dialog, path, askedToReplace); },
      [&] { QTest::mouseClick(print, Qt::LeftButton); });
}

// The preview `open` shows, its page set by `choose` as a user sets it, printed into a PDF file
// and closed. Returns the pages the preview showed; `shown` says whether it showed at all.
inline int printFromPreview(const std::function<void()> &open, const std::function<void(QWidget *)> &choose,
                            const QString &pdf, bool *shown) {
  int pages = -1;
  *shown = false;
  whenModalShows(
      "QPrintPreviewDialog",
      [&](QWidget *preview) {
        *shown = true;
        choose(preview);
        QTest::qWait(50);
        pages = previewPageCount(preview);
        printPreviewToFile(preview, pdf);
        if (preview->isVisible()) preview->close();
      },
      open);
  return pages;
}

// The text of each page of a PDF, as pdftotext reads it (columns kept); it reads only what
// lies on the page.
inline QStringList pdfPageTexts(const QString &pdf) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {"-enc", "UTF-8", "-layout", pdf, "-"});
  if (!p.waitForFinished(30000)) return {};
  QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
  if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
  return pages;
}

// The size of a PDF's first page in points, as pdfinfo reports it.
inline QSizeF pdfPageSize(const QString &pdf) {
  QProcess p;
  p.start(QStringLiteral("pdfinfo"), {pdf});
  if (!p.waitForFinished(30000)) return {};
  static const QRegularExpression size(QStringLiteral("Page size:\\s*([\\d.]+) x ([\\d.]+) pts"));
  const auto m = size.match(QString::fromUtf8(p.readAllStandardOutput()));
  return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

// The page layouts a report is tried on, as a user sets them in the preview: the A4 portrait
// page it opens on, and shorter pages on which a report made for A4 portrait goes on over
// more pages (pages 0: more than one).
struct Paper {
  const char *what;
  std::function<void(QWidget *preview)> choose;
  int pages;
};

inline const std::vector<Paper> &papersToTry() {
  static const std::vector<Paper> papers = {
      {"A4 portrait, as the preview opens", [](QWidget *) {}, 1},
      {"A4 landscape from the tool bar",
       [](QWidget *preview) {
         QWidget *landscape = toolButton(preview, "Fekvő");
         ASSERT_TRUE(landscape);
         QTest::mouseClick(landscape, Qt::LeftButton);
       },
       0},
      {"A5 landscape from the page set-up", [](QWidget *preview) { choosePaper(preview, "A5", true); }, 0},
      {"Letter landscape from the page set-up",
       [](QWidget *preview) { choosePaper(preview, "Letter / ANSI A", true); }, 0},
  };
  return papers;
}

// Pages printed on a paper as the paper expects: its count, or more than one.
inline void expectPagesOf(const Paper &paper, const QStringList &pages) {
  if (paper.pages > 0) {
    EXPECT_EQ(pages.size(), paper.pages);
  } else {
    EXPECT_GT(pages.size(), 1);
  }
}

// Each line once in the text, in their order; where the last one stands.
inline int expectEachOnceInOrder(const QString &all, const QStringList &lines) {
  int last = -1;
  for (const QString &line : lines) {
    EXPECT_EQ(all.count(line), 1) << line.toStdString();
    const int at = static_cast<int>(all.indexOf(line));
    EXPECT_GT(at, last) << line.toStdString();
    last = std::max(last, at);
  }
  return last;
}

}  // namespace print_steps
