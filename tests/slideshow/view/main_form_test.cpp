// veltrin's window: how it checks its start, lists the folder, picks the next picture and
// style, and switches to full screen and back.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QBuffer>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QRandomGenerator>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <unistd.h>
#include <memory>
#include <vector>

#include "launch_token.h"
#include "platform/forms/messages.h"
#include "platform/shell/hungarian.h"
#include "platform/shell/seams.h"
#include "qstring_print.h"
#include "slideshow/view/main_form.h"
#include "slideshow/view/veltrin_seams.h"
#include "slideshow/view/whole_jpeg.h"
#include "test_pictures.h"
#include "veltrin_doubles.h"

namespace {

const QString kToken = QString::fromLatin1(tarkolin::kLaunchToken);

class VeltrinWindow : public ::testing::Test {
 protected:
  VeltrinWindow() : useMessages(messages), useRandom(random), useTerminator(terminator) {}

  QString folder() const { return dir.path(); }

  void writePicture(const QString &name, QColor color = Qt::white, QSize size = {40, 30}) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(color);
    const QString path = dir.filePath(name);
    const QString ext = QFileInfo(name).suffix().toLower();
    ASSERT_TRUE(img.save(path, ext == "jpg" ? "JPEG" : ext.toUpper().toLatin1().constData()))
        << name.toStdString();
  }
  void writeText(const QString &name, const QByteArray &bytes) {
    QFile f(dir.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  std::unique_ptr<TMainForm> Start(const QStringList &params) { return std::make_unique<TMainForm>(params); }
  std::unique_ptr<TMainForm> startOnFolder() { return Start({folder(), kToken}); }

  // Transitions that end inside Execute, so a test can walk through many of them.
  static void makeTransitionsInstant(TMainForm &form) {
    form.TransitionView->setThreaded(false);
    form.TransitionView->setExactTiming(false);
    form.TransitionView->setStep(100);
  }

  std::vector<QString> Texts() const {
    std::vector<QString> out;
    for (const auto &m : messages.shown) out.push_back(m.text);
    return out;
  }

  QTemporaryDir dir;
  forms::ScriptedMessages messages;
  veltrin::ScriptedRandom random;
  veltrin::RecordingTerminator terminator;
  forms::ScopedMessages useMessages;
  shell::ScopedRandom useRandom;
  veltrin::ScopedTerminator useTerminator;
};

}  // namespace

TEST_F(VeltrinWindow, WindowIsBuiltAsDesigned) {
  writePicture("a.png");
  auto form = startOnFolder();
  EXPECT_EQ(form->windowTitle(), "Ovta - Veltrin:");
  EXPECT_EQ(form->size(), QSize(744, 718));
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  EXPECT_EQ(form->TransitionView->size(), QSize(743, 699));
  auto *view = form->findChild<TTransitionView *>("TransitionView");
  ASSERT_EQ(view, form->TransitionView);
  EXPECT_EQ(view->Color(), QColor(Qt::black));
  EXPECT_TRUE(view->Center());
  EXPECT_TRUE(view->Proportional());
  EXPECT_FALSE(view->Stretch());
  EXPECT_EQ(view->FrameWidth(), 1);
  EXPECT_EQ(view->Step(), 3);
  EXPECT_EQ(view->Delay(), 30);
  EXPECT_TRUE(view->ExactTiming());
  EXPECT_TRUE(view->Threaded());
  EXPECT_EQ(view->BgMode(), bmTiled);
  EXPECT_EQ(form->styleList().size(), 176);
  EXPECT_EQ(form->Timer->interval(), 1000);
}

// The client size on screens of different free areas (a 40-pixel panel on the smaller ones),
// with a 30-pixel title bar and 1-pixel borders around it.
TEST(VeltrinFit, TheWindowKeepsItsDesignedSizeWhereItFitsAndGivesUpOnlyHeightElsewhere) {
  const struct {
    QSize room;
    QSize client;
  } cases[] = {
      {{1920, 1040}, {744, 718}},
      {{1366, 768 - 40}, {744, 697}},
      {{1280, 800 - 40}, {744, 718}},
      {{1024, 600}, {744, 621}},  // never below a slideshow copy's height
  };
  for (const auto &c : cases)
    EXPECT_EQ(TMainForm::fittedClientSize(c.room, QSize(2, 31)), c.client) << c.room.height();
}

// At the top of a 1366x768 screen under a 40-pixel panel the window's frame stays on the free
// area, and a slideshow copy of 600 pixels is still shown at its own size.
TEST_F(VeltrinWindow, OnASmallLaptopScreenTheWindowFitsAboveThePanel) {
  writePicture("a.png", Qt::red, {600, 600});
  auto form = startOnFolder();
  const QRect room(0, 0, 1366, 768 - 40);
  form->fitToScreen(room);
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  const QRect frame(form->pos(), form->size() + QSize(2, 31));
  EXPECT_TRUE(room.contains(frame)) << frame.y() << " " << frame.height();
  EXPECT_EQ(form->TransitionView->width(), 743);
  EXPECT_EQ(form->StatusBar->height(), 19);
  EXPECT_EQ(form->TransitionView->height() + form->StatusBar->height(), form->height());
  makeTransitionsInstant(*form);
  form->TimerTimer();
  EXPECT_EQ(form->showingImage(), "a.png");
  EXPECT_EQ(form->TransitionView->DisplayRect().size(), QSize(600, 600));
  // With TARKOLIN_SHOT_DIR set, the window is saved there as a picture to look at.
  const QString shots = qEnvironmentVariable("TARKOLIN_SHOT_DIR");
  if (!shots.isEmpty()) form->grab().save(QDir(shots).filePath(QStringLiteral("veltrin-small-screen.png")));
}

// The start checks: which message comes, whether the program ends and whether the folder is
// listed.
TEST_F(VeltrinWindow, StartChecks) {
  writePicture("a.png");
  QTemporaryDir emptyDir;
  const QString noPictures = emptyDir.path() + "\n" + kMsgNoPictures;
  const struct {
    const char *what;
    QStringList params;
    std::vector<QString> texts;
    bool ends;
    bool listed;
  } cases[] = {
      {"no argument", {}, {kMsgNotStandalone}, true, false},
      {"folder alone", {folder()}, {kMsgBadToken}, true, false},
      {"wrong token", {folder(), "TrkVltn-2026B"}, {kMsgBadToken}, true, false},
      {"token in another letter case", {folder(), kToken.toLower()}, {kMsgBadToken}, true, false},
      {"token with padding", {folder(), "  " + kToken + "\t\r\n"}, {}, false, true},
      {"arguments beyond the second", {folder(), kToken, "x"}, {}, false, true},
      {"wrong token and an empty folder: one message", {emptyDir.path(), "x"}, {kMsgBadToken}, true, false},
      {"empty folder", {emptyDir.path(), kToken}, {noPictures}, true, false},
      {"empty folder argument", {"", kToken}, {}, false, false},
  };
  for (const auto &c : cases) {
    messages.shown.clear();
    terminator.requests = 0;
    auto form = Start(c.params);
    EXPECT_EQ(Texts(), c.texts) << c.what;
    for (const auto &m : messages.shown) EXPECT_EQ(m.caption, "Figyelem:") << c.what;
    EXPECT_EQ(form->endRequested(), c.ends) << c.what;
    EXPECT_EQ(terminator.requests, c.ends ? 1 : 0) << c.what;
    EXPECT_EQ(!form->pictures().isEmpty(), c.listed) << c.what;
    EXPECT_EQ(form->Timer->isActive(), c.listed) << c.what;
  }
}

// A folder that cannot be listed is an error, not a folder without pictures: the error report
// names it and the window stays open, empty and black, with the display timer off.
TEST_F(VeltrinWindow, FolderThatCannotBeListedIsReportedAndTheWindowStaysOpen) {
  writePicture("a.png");
  writeText("jegyzet.txt", "nem könyvtár");
  const QString missing = folder() + "/nincs";
  const QString file = dir.filePath("jegyzet.txt");
  struct Case {
    QString what, folder, text;
  };
  std::vector<Case> cases = {
      {"missing", missing, "A(z) '" + missing + "' könyvtár nem található !!!"},
      {"missing, with a trailing separator", missing + "/",
       "A(z) '" + missing + "/' könyvtár nem található !!!"},
      {"a file", file, "A(z) '" + file + "' nem könyvtár !!!"},
  };
  // The superuser lists any folder, whatever its rights say.
  QTemporaryDir closed;
  if (geteuid() != 0) {
    ASSERT_TRUE(QFile::setPermissions(closed.path(), QFileDevice::WriteOwner));
    cases.push_back(
        {"not readable", closed.path(), "A(z) '" + closed.path() + "' könyvtár tartalma nem olvasható !!!"});
  }
  for (const Case &c : cases) {
    messages.shown.clear();
    terminator.requests = 0;
    auto form = Start({c.folder, kToken});
    ASSERT_EQ(messages.shown.size(), 1u) << c.what.toStdString();
    EXPECT_EQ(messages.shown[0].kind, forms::MessageKind::Plain) << "the application's error report";
    EXPECT_EQ(messages.shown[0].caption, QCoreApplication::applicationName());
    EXPECT_EQ(messages.shown[0].text, c.text);
    EXPECT_FALSE(form->endRequested()) << c.what.toStdString();
    EXPECT_EQ(terminator.requests, 0);
    EXPECT_TRUE(form->pictures().isEmpty());
    EXPECT_TRUE(form->picturesPath().isEmpty());
    EXPECT_TRUE(form->loadedImage().isEmpty());
    EXPECT_FALSE(form->Timer->isActive());
    EXPECT_TRUE(form->TransitionView->displayImage().isNull());

    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    if (&c == &cases.front()) {
      QTest::qWait(1300);  // longer than the display interval: no transition starts
      EXPECT_FALSE(form->TransitionView->Busy());
      EXPECT_FALSE(form->Timer->isActive());
    }
    const QImage shot = form->TransitionView->grab().toImage();
    EXPECT_EQ(shot.pixel(shot.width() / 2, shot.height() / 2), QColor(Qt::black).rgb());
  }
  QFile::setPermissions(closed.path(),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(VeltrinWindow, ListsOnlyVisiblePictureFilesSortedWithoutRegardToCase) {
  writePicture("b.PNG");
  writePicture("a.jpg");
  writePicture("C.bmp");
  writePicture("d.tiff");
  writePicture(".rejtett.png");
  writeText("jegyzet.txt", "nem kép");
  writeText("kep.png.bak", "x");
  ASSERT_TRUE(QDir(folder()).mkdir("mappa.jpg"));
  auto form = startOnFolder();
  EXPECT_EQ(form->pictures(), (QStringList{"a.jpg", "b.PNG", "C.bmp", "d.tiff"}));
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(VeltrinWindow, TrailingSeparatorIsDropped) {
  writePicture("a.png", Qt::red);
  auto form = Start({folder() + "/", kToken});
  EXPECT_EQ(form->picturesPath(), folder());
  EXPECT_EQ(form->loadedImage(), "a.png");
  EXPECT_EQ(form->TransitionView->Picture().pixel(0, 0), QColor(Qt::red).rgb());
}

// A phone's photo stored turned, with its orientation tag, stands upright on the show.
TEST_F(VeltrinWindow, APhotoTakenTurnedIsShownUpright) {
  // Stored 60 x 40, left half red, right half blue; tag 6: a quarter clockwise to stand.
  photos_test::writeTurnedJpeg(dir.filePath("allo.jpg"), photos_test::redBlueImage(60, 40), 6);
  auto form = startOnFolder();
  ASSERT_EQ(form->loadedImage(), "allo.jpg");
  const QImage picture = form->TransitionView->Picture();
  ASSERT_EQ(picture.size(), QSize(40, 60));
  // The stored left edge (red) is on top.
  EXPECT_GT(QColor(picture.pixel(20, 3)).red(), 200);
  EXPECT_GT(QColor(picture.pixel(20, 56)).blue(), 200);
}

TEST_F(VeltrinWindow, OnePictureStaysOnShow) {
  writePicture("egy.png");
  auto form = startOnFolder();
  makeTransitionsInstant(*form);
  EXPECT_EQ(form->loadedImage(), "egy.png");
  for (int i = 0; i < 3; ++i) {
    form->TimerTimer();
    EXPECT_EQ(form->showingImage(), "egy.png");
    EXPECT_EQ(form->loadedImage(), "egy.png");
    EXPECT_FALSE(form->TransitionView->Busy());
    EXPECT_TRUE(form->Timer->isActive()) << "the next tick is due";
  }
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(VeltrinWindow, NextPictureIsNeverTheOneOnShow) {
  for (const char *name : {"a.png", "b.png", "c.png"}) writePicture(name);
  random.push(0);  // the first picture: a.png
  auto form = startOnFolder();
  makeTransitionsInstant(*form);
  ASSERT_EQ(form->loadedImage(), "a.png");
  // Style, the transition's seed, then a.png twice more (drawn again) before c.png.
  for (int v : {5, 9, 0, 0, 2}) random.push(v);
  form->TimerTimer();
  EXPECT_EQ(form->TransitionView->Style(), 6);
  EXPECT_EQ(form->showingImage(), "a.png");
  EXPECT_EQ(form->loadedImage(), "c.png");
  EXPECT_EQ(random.remaining(), 0u);
  for (int i = 0; i < 40; ++i) {
    form->TimerTimer();
    ASSERT_FALSE(form->loadedImage().isEmpty());
    EXPECT_NE(form->loadedImage(), form->showingImage()) << "cycle " << i;
    EXPECT_GE(form->TransitionView->Style(), 1);
    EXPECT_LE(form->TransitionView->Style(), 176);
  }
}

TEST_F(VeltrinWindow, UnreadablePictureIsDroppedAndTheShowGoesOn) {
  writeText("hibas.jpg", "ez nem JPEG");
  writePicture("jo.png", Qt::green);
  random.push(0);  // hibas.jpg first
  auto form = startOnFolder();
  EXPECT_EQ(form->pictures(), QStringList{"jo.png"});
  EXPECT_EQ(form->loadedImage(), "jo.png");
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_FALSE(form->endRequested());
  EXPECT_TRUE(form->Timer->isActive());
}

// A slideshow copy cut short, which Qt's reader would show with its lower part grey, is
// passed over as an unreadable one; a whole copy beside it is shown.
TEST_F(VeltrinWindow, APictureCutShortIsPassedOver) {
  const QImage picture = photos_test::gradientImage(600, 400);
  QByteArray jpeg;
  {
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "JPEG", 90));
  }
  writeText("felig.jpg", jpeg.left(jpeg.size() / 2));
  writeText("jo.jpg", jpeg);
  // Qt's own reader gives a picture of the cut copy.
  ASSERT_FALSE(QImage(dir.filePath("felig.jpg")).isNull());
  random.push(0);  // felig.jpg first
  auto form = startOnFolder();
  EXPECT_EQ(form->pictures(), QStringList{"jo.jpg"});
  EXPECT_EQ(form->loadedImage(), "jo.jpg");
  EXPECT_EQ(form->TransitionView->Picture().size(), QSize(600, 400));
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_FALSE(form->endRequested());
}

// A JPEG cut anywhere before its end, from its first bytes to its last, does not read whole;
// the whole file does. The cuts come from a fixed seed.
TEST(VeltrinWholeJpeg, EveryCutShortCopyIsRefused) {
  QTemporaryDir dir;
  const QImage picture = photos_test::gradientImage(320, 240);
  QByteArray jpeg;
  {
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "JPEG", 85));
  }
  const QString path = dir.filePath("kep.jpg");
  const auto write = [&path](const QByteArray &bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
  };
  write(jpeg);
  EXPECT_TRUE(veltrin::jpegFileReadsWhole(path));
  QRandomGenerator random(20240518);
  std::vector<qsizetype> cuts = {0, 1, 2, jpeg.size() - 2, jpeg.size() - 1};
  for (int i = 0; i < 40; ++i) cuts.push_back(random.bounded(qsizetype(jpeg.size())));
  for (const qsizetype cut : cuts) {
    write(jpeg.left(cut));
    EXPECT_FALSE(veltrin::jpegFileReadsWhole(path)) << "cut at " << cut << " of " << jpeg.size();
  }
  EXPECT_FALSE(veltrin::jpegFileReadsWhole(dir.filePath("nincs.jpg")));
}

TEST_F(VeltrinWindow, PictureSpoiledDuringTheShowIsDropped) {
  writePicture("a.png", Qt::red);
  writePicture("b.png", Qt::blue);
  random.push(0);
  auto form = startOnFolder();
  makeTransitionsInstant(*form);
  ASSERT_EQ(form->loadedImage(), "a.png");
  writeText("b.png", "elromlott");
  random.push(0);      // style
  form->TimerTimer();  // shows a.png; b.png cannot be loaded next, so a.png comes again
  EXPECT_EQ(form->pictures(), QStringList{"a.png"});
  EXPECT_EQ(form->loadedImage(), "a.png");
  EXPECT_TRUE(form->Timer->isActive());
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(VeltrinWindow, NoReadablePictureEndsTheProgram) {
  writeText("a.jpg", "x");
  writeText("b.png", "y");
  auto form = startOnFolder();
  EXPECT_EQ(Texts(), std::vector<QString>{folder() + "\n" + kMsgNoPictures});
  EXPECT_TRUE(form->endRequested());
  EXPECT_EQ(terminator.requests, 1);
  EXPECT_TRUE(form->pictures().isEmpty());
  EXPECT_FALSE(form->Timer->isActive());
}

TEST_F(VeltrinWindow, DisplayTimerIsOffWhileATransitionRuns) {
  writePicture("a.png", Qt::red);
  writePicture("b.png", Qt::blue, {60, 20});
  auto form = startOnFolder();
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  const QString next = form->loadedImage();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->TransitionView->Busy(); }, 5000)) << "the first tick comes";
  EXPECT_FALSE(form->Timer->isActive());
  EXPECT_EQ(form->showingImage(), next);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form->TransitionView->Busy(); }, 5000));
  EXPECT_TRUE(form->Timer->isActive());
  const QImage frame = form->TransitionView->displayImage();
  const QColor expected = next == "a.png" ? Qt::red : Qt::blue;
  EXPECT_EQ(frame.pixel(frame.width() / 2, frame.height() / 2), expected.rgb());
}

TEST_F(VeltrinWindow, DoubleClickTogglesFullScreenAndEscapeLeavesIt) {
  writePicture("a.png");
  auto form = startOnFolder();
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  TTransitionView *view = form->TransitionView;

  QTest::keyClick(view, Qt::Key_Escape);  // in the window: nothing
  EXPECT_FALSE(form->inFullScreen());

  QTest::mouseDClick(view, Qt::LeftButton);
  ASSERT_TRUE(form->inFullScreen());
  EXPECT_EQ(view->geometry(), QRect(QPoint(0, 0), QGuiApplication::primaryScreen()->geometry().size()));
  EXPECT_EQ(view->FrameWidth(), 0);
  EXPECT_EQ(view->BgMode(), bmNone);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);

  QTest::keyClick(view, Qt::Key_Escape);
  EXPECT_FALSE(form->inFullScreen());
  EXPECT_EQ(view->parentWidget(), form.get());
  EXPECT_EQ(view->FrameWidth(), 1);
  EXPECT_EQ(view->BgMode(), bmTiled);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  QTest::qWait(10);
  EXPECT_EQ(view->size(), QSize(743, 699));

  QTest::mouseDClick(view, Qt::LeftButton);
  ASSERT_TRUE(form->inFullScreen());
  QTest::mouseDClick(view, Qt::LeftButton);  // a double click in full screen returns too
  EXPECT_FALSE(form->inFullScreen());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(VeltrinWindow, ClosingInFullScreenLeavesNothingBehind) {
  writePicture("a.png");
  auto form = startOnFolder();
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  form->SetFullScreen(true);
  ASSERT_TRUE(form->inFullScreen());
  QPointer<TTransitionView> view = form->TransitionView;
  form.reset();
  EXPECT_TRUE(view.isNull());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// The platform's own boxes and buttons read in Hungarian, as in kavrik.
TEST(VeltrinHungarian, TheLocaleAndQtsTranslationsAreInstalled) {
  ASSERT_TRUE(shell::installHungarian(*qApp));
  EXPECT_EQ(QLocale().language(), QLocale::Hungarian);
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Ovta - Veltrin"), QStringLiteral("Nincs kép."),
                  QMessageBox::Ok | QMessageBox::Cancel);
  EXPECT_EQ(box.button(QMessageBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Mégse"));
}
