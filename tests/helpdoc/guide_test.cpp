// The user guide as the build made it, read back through the PDF tools a reader's viewer
// would trust, and the layout of a small guide whose every page is known.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <stdexcept>
#include <string_view>

#include "app/main_menu.h"
#include "guide_pdf.h"
#include "photos/photo_store.h"
#include "qstring_print.h"
#include "screenshots.h"
#include "troubled_disk.h"

namespace {

const QString kGuide = QString::fromUtf8(TARKOLIN_HELP_PDF);

// Runs a PDF tool and returns its standard output; fails the test when it does not succeed.
QString run(const QString &tool, const QStringList &args) {
  QProcess p;
  p.start(tool, args);
  if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    ADD_FAILURE() << tool.toStdString() << " failed: " << p.readAllStandardError().toStdString();
    return {};
  }
  return QString::fromUtf8(p.readAllStandardOutput());
}

QString textOf(const QString &pdf, int page = 0) {
  QStringList args{QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("-layout")};
  if (page > 0)
    args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
  return run(QStringLiteral("pdftotext"), args << pdf << QStringLiteral("-"));
}

int pageCount(const QString &pdf) {
  const QRegularExpressionMatch m =
      QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"), QRegularExpression::MultilineOption)
          .match(run(QStringLiteral("pdfinfo"), {pdf}));
  return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// The table of contents as printed: each line's title and page number, read from the first
// pages up to the page before the first chapter.
QList<std::pair<QString, int>> contentsOf(const QString &pdf, int pages) {
  QList<std::pair<QString, int>> entries;
  const QRegularExpression line(QStringLiteral("^\\s*(\\S.*?)\\s{2,}(\\d+)\\s*$"));
  for (int page = 1; page <= pages; ++page) {
    for (const QString &l : textOf(pdf, page).split(QLatin1Char('\n'))) {
      const QRegularExpressionMatch m = line.match(l);
      if (m.hasMatch()) entries.append({m.captured(1), m.captured(2).toInt()});
    }
    if (!entries.isEmpty() && page + 1 >= entries.first().second) break;
  }
  return entries;
}

// Every page that the contents name begins that chapter or holds that section.
void expectContentsPointAtTheirPages(const QString &pdf) {
  const int pages = pageCount(pdf);
  const auto entries = contentsOf(pdf, pages);
  ASSERT_FALSE(entries.isEmpty());
  for (const auto &[title, page] : entries) {
    SCOPED_TRACE(title.toStdString());
    ASSERT_GE(page, 2);
    ASSERT_LE(page, pages);
    EXPECT_TRUE(textOf(pdf, page).simplified().contains(title.simplified()));
  }
}

// ---- the guide the build made -------------------------------------------------------------

TEST(Guide, IsAnA4PdfOfManyPages) {
  QFile f(kGuide);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << kGuide.toStdString();
  EXPECT_TRUE(f.read(5) == "%PDF-");
  const QString info = run(QStringLiteral("pdfinfo"), {kGuide});
  EXPECT_TRUE(info.contains(QStringLiteral("(A4)"))) << info.toStdString();
  EXPECT_GE(pageCount(kGuide), 15);
}

// A reader looks a command up under its name in the menus, quoted as the guide quotes the
// program's own texts; the chapters are those a user of each part of the program needs, their
// accents intact.
TEST(Guide, NamesEveryMenuAndHasEveryChapter) {
  const QString text = textOf(kGuide).simplified();
  int menus = 0;
  for (const app::MenuRow &row : app::menuRows()) {
    if (row.caption == std::string_view(app::kSeparator)) continue;
    menus += row.depth == 0;
    EXPECT_TRUE(text.contains(QStringLiteral("„%1”").arg(QString::fromUtf8(row.caption)))) << row.caption;
  }
  EXPECT_EQ(menus, 10);
  const char *const chapters[] = {
      "Mire való a Tarkolin?",
      "Az első indítás és a programkönyvtár",
      "Egy horgászat rögzítése lépésről lépésre",
      "Horgászatok módosítása, áthelyezése, áttekintése, keresése és törlése",
      "A törzsadatok és a törzsadat-menü",
      "Szűrések és kikapcsolásuk",
      "Exportálás",
      "Listák, nyomtatás és nyomtatási kép",
      "Statisztikák és diagramok",
      "Mentés, visszaállítás, mentési napló, újraindexelés és helyreállítás",
      "A címtár",
      "Az Ismeret-Tár",
      "A vetítés: Veltrin",
      "Amit a program nem tud",
  };
  for (const char *chapter : chapters) EXPECT_TRUE(text.contains(QString::fromUtf8(chapter))) << chapter;
  expectContentsPointAtTheirPages(kGuide);
}

// The guide says what the program does: photo copies only of the picture kinds the photo
// store takes, a slideshow copy once the longer side exceeds the thumbnail's, at most as large
// as the slideshow's; the re-dating button where the window has it.
TEST(Guide, DescribesThePhotoCopiesAndTheRedatingButtonAsTheProgramHasThem) {
  const QString text = textOf(kGuide).simplified();
  const QString sentences[] = {
      QStringLiteral(
          "Ha a képállomány kiterjesztése .bmp, .jpg vagy .tif, a program azonnal másolatot készít"),
      QStringLiteral("ha a kép hosszabbik oldala %1 képpontnál nagyobb").arg(photos::kThumbnailSide),
      QStringLiteral("hosszabbik oldala legfeljebb %1 képpont").arg(photos::kSlideshowSide),
      QStringLiteral("Más kiterjesztésű képről nem készül másolat."),
      QStringLiteral("a felső sávban, a rekordszám mellett álló „D” gombot"),
  };
  for (const QString &s : sentences) EXPECT_TRUE(text.contains(s)) << s.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("képpont széles")));
  EXPECT_FALSE(text.contains(QStringLiteral("a dátum melletti")));
}

// Every picture the program's windows gave is in the guide, at the size it was grabbed.
TEST(Guide, HoldsEveryScreenshot) {
  const QStringList lines = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), kGuide})
                                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  QList<QSize> images;
  for (const QString &l : lines) {
    const QStringList cols = l.simplified().split(QLatin1Char(' '));
    if (cols.size() > 4 && cols[2] == QStringLiteral("image"))
      images.append({cols[3].toInt(), cols[4].toInt()});
  }
  EXPECT_EQ(images.size(), qsizetype(helpdoc::shots().size()));
  for (const QSize &s : images) {
    EXPECT_GE(s.width(), 300);
    EXPECT_GE(s.height(), 100);
  }
}

// ---- the layout ---------------------------------------------------------------------------

QImage picture(QColor colour) {
  QImage img(400, 300, QImage::Format_RGB32);
  img.fill(colour);
  return img;
}

// Three chapters, the second long enough for three pages: the contents name the page where
// each heading is printed, and every page but the first carries its number.
TEST(GuideLayout, ContentsAndPageNumbersFollowTheText) {
  QString markdown =
      QStringLiteral("# Első fejezet\n\nRövid szöveg.\n\n![kép](egy)\n\n# Második fejezet\n\n");
  for (int i = 0; i < 150; ++i)
    markdown += QStringLiteral("Hosszú bekezdés %1, árvíztűrő tükörfúrógép.\n\n").arg(i);
  markdown += QStringLiteral("## Alfejezet Ő\n\nVége.\n\n# Harmadik fejezet\n\n![kép](ketto)\n");
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("próba.pdf"));
  const helpdoc::GuideLayout layout = helpdoc::writeGuidePdf(
      QStringLiteral("Próba"), markdown,
      {{QStringLiteral("egy"), picture(Qt::red)}, {QStringLiteral("ketto"), picture(Qt::blue)}}, pdf);

  EXPECT_EQ(pageCount(pdf), layout.pages);
  ASSERT_EQ(layout.headings.size(), 4);
  EXPECT_EQ(layout.headings[2].text, QStringLiteral("Alfejezet Ő"));
  EXPECT_EQ(layout.headings[2].level, 2);
  // Chapters start on new pages, in order; the long one spans pages.
  EXPECT_LT(layout.headings[0].page, layout.headings[1].page);
  EXPECT_GE(layout.headings[2].page, layout.headings[1].page + 2);
  EXPECT_EQ(layout.headings[3].page, layout.headings[2].page + 1);
  EXPECT_EQ(layout.headings[3].page, layout.pages);
  for (const helpdoc::Heading &h : layout.headings) {
    SCOPED_TRACE(h.text.toStdString());
    EXPECT_TRUE(textOf(pdf, h.page).contains(h.text));
  }
  expectContentsPointAtTheirPages(pdf);
  const auto footer = [](int page) { return QRegularExpression(QStringLiteral("–\\s*%1\\s*–").arg(page)); };
  EXPECT_FALSE(textOf(pdf, 1).contains(footer(1)));
  for (int page = 2; page <= layout.pages; ++page)
    EXPECT_TRUE(textOf(pdf, page).contains(footer(page))) << page;
}

TEST(GuideLayout, AMissingPictureIsAnErrorAndWritesNothing) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("hiányos.pdf"));
  EXPECT_THROW(
      helpdoc::writeGuidePdf(QStringLiteral("Próba"), QStringLiteral("# Cím\n\n![kép](nincs)\n"), {}, pdf),
      std::runtime_error);
  EXPECT_FALSE(QFile::exists(pdf));
}

// A guide that cannot be written whole fails the run and leaves the old guide as it was, for
// the build not to take a cut one as made.
TEST(GuideLayout, AGuideThatDoesNotFitIsAnErrorAndLeavesTheOldOne) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("Leírás.pdf"));
  {
    QFile old(pdf);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("régi");
  }
  shell_test::FullDisk full(4096);
  shell_test::RefusingFolder refusing;
  shell::WholeFileDisk *const disks[] = {&full, &refusing};
  for (shell::WholeFileDisk *disk : disks) {
    shell::ScopedWholeFileDisk seam(*disk);
    EXPECT_THROW(
        helpdoc::writeGuidePdf(QStringLiteral("Próba"), QStringLiteral("# Cím\n\nSzöveg.\n"), {}, pdf),
        std::runtime_error);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Leírás.pdf"});
    QFile old(pdf);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("régi"));
  }
}

}  // namespace
