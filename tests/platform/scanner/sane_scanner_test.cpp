#include "platform/scanner/sane_scanner.h"

#include "platform/scanner/scan_options_dialog.h"
#include "platform/shell/background_work.h"
#include "qstring_print.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <sane/sane.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

using namespace scanner;

namespace {

// The tests use a SANE configuration of their own: the test backend and the fake one, no
// probing.
void useSaneConfig(const QString &dir) {
  qputenv("SANE_CONFIG_DIR", QFile::encodeName(dir));
}

// How long a test waits for a scan's OnPostScan before it calls the scan lost.
constexpr int kScanWaitMs = 10000;

// Waits, with the window thread running, until done() holds; false when it never did.
bool waitUntil(const std::function<bool()> &done, int timeoutMs = kScanWaitMs) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > timeoutMs) return false;
    QTest::qWait(10);
  }
  return true;
}

// Lists the devices as a window does, waiting for the answer; false when none came.
bool listSources(ScannerControl &s) {
  QSignalSpy spy(&s, &ScannerControl::SourcesListed);
  s.refreshSources();
  return !spy.isEmpty() || spy.wait(kScanWaitMs);
}

class SaneScannerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    useSaneConfig(QStringLiteral(TARKOLIN_SANE_CONFIG_DIR));
    const QByteArray path = qgetenv("LD_LIBRARY_PATH");
    if (!path.contains(TARKOLIN_SANE_BACKEND_DIR))
      qputenv("LD_LIBRARY_PATH", TARKOLIN_SANE_BACKEND_DIR + (path.isEmpty() ? "" : ":" + path));
  }

  // Lists the devices and opens test:0 with a picture and a mode.
  std::unique_ptr<SaneScanner> openTestDevice(const char *picture, const char *mode,
                                              QObject *parent = nullptr) {
    auto s = std::make_unique<SaneScanner>(parent);
    EXPECT_EQ(s->StartDevice(), 1);
    EXPECT_TRUE(listSources(*s));
    s->setSourceIndex(0);
    EXPECT_TRUE(s->OpenDataSource()) << s->errorString().toStdString();
    EXPECT_TRUE(s->setOption("mode", QString::fromLatin1(mode)));
    EXPECT_TRUE(s->setOption("test-picture", QString::fromLatin1(picture)));
    EXPECT_TRUE(s->setOption("resolution", 50));
    return s;
  }

  // Opens the fake backend's device; its options are reset on every open.
  std::unique_ptr<SaneScanner> openFakeDevice() {
    auto s = std::make_unique<SaneScanner>();
    EXPECT_EQ(s->StartDevice(), 1);
    EXPECT_TRUE(listSources(*s));
    s->setSourceIndex(fakeIndex(*s));
    EXPECT_TRUE(s->OpenDataSource()) << s->errorString().toStdString();
    return s;
  }
  static int fakeIndex(const SaneScanner &s) {
    for (int i = 0; i < s.sourcesCount(); ++i)
      if (s.sourceName(i) == "fakescan:0") return i;
    ADD_FAILURE() << "the fake backend is not listed";
    return -1;
  }

  // Runs one acquisition and gives the OnPostScan flag (-1 when none came in time).
  static int acquire(ScannerControl &s, const std::function<void()> &whileRunning = {}) {
    QSignalSpy spy(&s, &ScannerControl::OnPostScan);
    s.Acquire();
    if (whileRunning) whileRunning();
    if (spy.isEmpty() && !spy.wait(kScanWaitMs)) {
      ADD_FAILURE() << "the scan never ended: no OnPostScan within " << kScanWaitMs << " ms";
      return -1;
    }
    QTest::qWait(20);  // a second OnPostScan would be a fault
    EXPECT_EQ(spy.size(), 1);
    return spy.first().first().toInt();
  }
};

TEST_F(SaneScannerTest, ListsTheTestDevices) {
  SaneScanner s;
  ASSERT_EQ(s.StartDevice(), 1);
  EXPECT_EQ(s.sourcesCount(), 0);  // starting lists nothing
  ASSERT_TRUE(listSources(s));
  ASSERT_EQ(s.sourcesCount(), 3);
  EXPECT_EQ(s.sourceName(0), "test:0");
  EXPECT_EQ(s.sourceName(1), "test:1");
  EXPECT_EQ(s.sourceName(2), "fakescan:0");
  EXPECT_EQ(s.GetSourceProductName(0), QStringLiteral("Noname frontend-tester (test:0)"));
  EXPECT_EQ(s.GetSourceProductName(3), QString());
  s.CloseDataSource();
}

// The colour pattern: red, green and blue ramps at known places.
TEST_F(SaneScannerTest, ScansAColourPicture) {
  auto s = openTestDevice("Color pattern", "Color");
  ASSERT_EQ(acquire(*s), 0) << s->errorString().toStdString();
  EXPECT_EQ(s->errorCode(), 0);
  const QImage image = s->GetCurrentImageAsHBitmap();
  ASSERT_EQ(image.size(), QSize(157, 196));  // 80 x 100 mm at 50 dpi
  EXPECT_EQ(image.pixel(8, 8), qRgb(254, 0, 0));
  EXPECT_EQ(image.pixel(8, 16), qRgb(0, 254, 0));
  EXPECT_EQ(image.pixel(8, 28), qRgb(0, 0, 254));
}

// The grid: 10 mm squares, white at the top left.
TEST_F(SaneScannerTest, ScansAGreyPicture) {
  auto s = openTestDevice("Grid", "Gray");
  ASSERT_EQ(acquire(*s), 0) << s->errorString().toStdString();
  const QImage image = s->GetCurrentImageAsHBitmap();
  ASSERT_EQ(image.size(), QSize(157, 196));
  EXPECT_EQ(image.format(), QImage::Format_Grayscale8);
  EXPECT_EQ(qGray(image.pixel(10, 10)), 255);
  EXPECT_EQ(qGray(image.pixel(30, 10)), 0);
  EXPECT_EQ(qGray(image.pixel(10, 30)), 0);
  EXPECT_EQ(qGray(image.pixel(30, 30)), 255);
}

// Every depth and the three-pass colour frames give the same picture as 8 bits.
TEST_F(SaneScannerTest, DepthsAndThreePassGiveTheSamePicture) {
  const struct {
    const char *mode;
    int depth;
    bool threePass;
  } cases[] = {{"Gray", 1, false},   {"Gray", 16, false}, {"Color", 1, false},
               {"Color", 16, false}, {"Color", 8, true},  {"Color", 16, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.depth << (c.threePass ? " three-pass" : ""));
    auto reference = openTestDevice("Grid", c.mode);
    ASSERT_EQ(acquire(*reference), 0);
    const QImage expected = reference->GetCurrentImageAsHBitmap().convertToFormat(QImage::Format_RGB32);
    reference.reset();

    auto s = openTestDevice("Grid", c.mode);
    ASSERT_TRUE(s->setOption("depth", c.depth));
    if (c.threePass) {
      ASSERT_TRUE(s->setOption("three-pass", true));
    }
    ASSERT_EQ(acquire(*s), 0) << s->errorString().toStdString();
    const QImage image = s->GetCurrentImageAsHBitmap();
    EXPECT_EQ(image.depth() >= 48, c.depth == 16 && QString::fromLatin1(c.mode) == QLatin1String("Color"));
    EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32), expected);
  }
}

TEST_F(SaneScannerTest, ThreePassColourPatternKeepsItsChannels) {
  auto s = openTestDevice("Color pattern", "Color");
  ASSERT_TRUE(s->setOption("three-pass", true));
  ASSERT_TRUE(s->setOption("three-pass-order", QStringLiteral("BGR")));
  ASSERT_EQ(acquire(*s), 0) << s->errorString().toStdString();
  const QImage image = s->GetCurrentImageAsHBitmap();
  EXPECT_EQ(image.pixel(8, 8), qRgb(254, 0, 0));
  EXPECT_EQ(image.pixel(8, 16), qRgb(0, 254, 0));
  EXPECT_EQ(image.pixel(8, 28), qRgb(0, 0, 254));
}

// A slow scan (one byte a read, with a delay) to cancel while it runs.
void makeSlow(SaneScanner &s) {
  ASSERT_TRUE(s.setOption("read-limit", true));
  ASSERT_TRUE(s.setOption("read-limit-size", 1));
  ASSERT_TRUE(s.setOption("read-delay", true));
  ASSERT_TRUE(s.setOption("read-delay-duration", 20000));
}

TEST_F(SaneScannerTest, CancelledScanEndsWithoutPictureOrError) {
  auto s = openTestDevice("Grid", "Gray");
  makeSlow(*s);
  const int flag = acquire(*s, [&] {
    QTest::qWait(100);
    EXPECT_TRUE(s->isScanning());
    s->cancelAcquire();
  });
  EXPECT_NE(flag, 0);
  EXPECT_NE(flag, -1);
  EXPECT_EQ(s->errorCode(), 0);
  EXPECT_TRUE(s->GetCurrentImageAsHBitmap().isNull());
  EXPECT_FALSE(s->isScanning());
  // The device is usable again afterwards.
  ASSERT_TRUE(s->OpenDataSource());
  ASSERT_TRUE(s->setOption("read-delay", false));
  ASSERT_TRUE(s->setOption("read-limit", false));
  EXPECT_EQ(acquire(*s), 0) << s->errorString().toStdString();
}

// The window stays responsive while the scan runs in its worker.
TEST_F(SaneScannerTest, WindowThreadIsNotBlockedDuringAScan) {
  auto s = openTestDevice("Grid", "Gray");
  makeSlow(*s);
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(10);
  acquire(*s, [&] {
    QTest::qWait(300);
    s->cancelAcquire();
  });
  EXPECT_GT(ticks, 5);
}

TEST_F(SaneScannerTest, ClosingTheWindowCancelsTheScan) {
  QWidget window;
  window.show();
  auto s = openTestDevice("Grid", "Gray", &window);
  makeSlow(*s);
  const int flag = acquire(*s, [&] {
    QTest::qWait(50);
    window.close();
  });
  EXPECT_NE(flag, 0);
  EXPECT_NE(flag, -1);
  EXPECT_EQ(s->errorCode(), 0);
}

TEST_F(SaneScannerTest, DestroyingTheScannerDuringAScanIsClean) {
  auto s = openTestDevice("Grid", "Gray");
  makeSlow(*s);
  s->Acquire();
  QTest::qWait(50);
  s.reset();  // cancels and waits for the worker; no event arrives afterwards
  QTest::qWait(50);
}

// Whatever sane_start or sane_read returns, the scan ends in one OnPostScan that tells it,
// and the device scans again afterwards. The fake backend fails on the spot; the test
// backend's reader thread, cancelled while it starts, may take the process's allocator
// down with it.
TEST_F(SaneScannerTest, BackendErrorsReachErrorCodeAndString) {
  const struct {
    const char *option;
    SANE_Status status;
    int flag;
    int code;
    const char *text;
  } cases[] = {{"read-status", SANE_STATUS_JAMMED, 1, SANE_STATUS_JAMMED, "Papírelakadás"},
               {"read-status", SANE_STATUS_IO_ERROR, 1, SANE_STATUS_IO_ERROR, "kommunikáció"},
               {"read-status", SANE_STATUS_NO_MEM, 1, SANE_STATUS_NO_MEM, "memória"},
               {"read-status", SANE_STATUS_EOF, 1, kBadImage, "nem dolgozható fel"},
               {"read-status", SANE_STATUS_CANCELLED, 2, 0, ""},
               {"start-status", SANE_STATUS_COVER_OPEN, 1, SANE_STATUS_COVER_OPEN, "fedele"},
               {"start-status", SANE_STATUS_DEVICE_BUSY, 1, SANE_STATUS_DEVICE_BUSY, "foglalt"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.option << " " << int(c.status));
    auto s = openFakeDevice();
    ASSERT_TRUE(s->setOption(c.option, int(c.status)));
    EXPECT_EQ(acquire(*s), c.flag);
    EXPECT_EQ(s->errorCode(), c.code);
    EXPECT_TRUE(s->errorString().contains(QString::fromUtf8(c.text))) << s->errorString().toStdString();
    EXPECT_TRUE(s->GetCurrentImageAsHBitmap().isNull());
    EXPECT_FALSE(s->isScanning());

    ASSERT_TRUE(s->setOption(c.option, 0));
    ASSERT_EQ(acquire(*s), 0) << s->errorString().toStdString();
    EXPECT_EQ(s->GetCurrentImageAsHBitmap().size(), QSize(4, 3));
    EXPECT_EQ(qGray(s->GetCurrentImageAsHBitmap().pixel(3, 2)), 0x80);
  }

  // The document feeder is empty after ten sheets: sane_start reports it.
  auto s = openTestDevice("Solid white", "Gray");
  ASSERT_TRUE(s->setOption("resolution", 1));
  ASSERT_TRUE(s->setOption("source", QStringLiteral("Automatic Document Feeder")));
  int flag = 0;
  for (int sheet = 0; sheet < 11 && flag == 0; ++sheet) flag = acquire(*s);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(s->errorCode(), SANE_STATUS_NO_DOCS);
  EXPECT_EQ(s->errorString(), QStringLiteral("Nincs dokumentum a lapadagolóban !!!"));
}

// A backend slow to end a scan: the outcome is told when the wind-up limit passes, the
// device stays busy until the backend returns, and no second OnPostScan comes after.
TEST_F(SaneScannerTest, ABackendSlowToEndAScanDoesNotHoldBackOnPostScan) {
  auto s = openFakeDevice();
  s->setWindUpLimit(std::chrono::milliseconds(100));
  ASSERT_TRUE(s->setOption("read-status", int(SANE_STATUS_JAMMED)));
  ASSERT_TRUE(s->setOption("cancel-delay", 1500 * 1000));
  QSignalSpy all(s.get(), &ScannerControl::OnPostScan);
  EXPECT_EQ(acquire(*s), 1);
  EXPECT_EQ(s->errorCode(), SANE_STATUS_JAMMED);
  EXPECT_TRUE(s->isScanning());
  EXPECT_EQ(acquire(*s), 1);  // the backend has not let go yet
  EXPECT_EQ(s->errorCode(), kBusy);
  ASSERT_TRUE(waitUntil([&] { return !s->isScanning(); }));
  QTest::qWait(20);
  EXPECT_EQ(all.size(), 2);

  ASSERT_TRUE(s->setOption("read-status", 0));
  ASSERT_TRUE(s->setOption("cancel-delay", 0));
  EXPECT_EQ(acquire(*s), 0) << s->errorString().toStdString();
}

// A scanner destroyed while its backend will not end the scan does not wait for it; the
// device is closed once the backend returns, and can be opened again.
TEST_F(SaneScannerTest, DestroyingTheScannerWhileTheBackendHangsDoesNotWait) {
  auto s = openFakeDevice();
  s->setWindUpLimit(std::chrono::milliseconds(100));
  ASSERT_TRUE(s->setOption("read-status", int(SANE_STATUS_IO_ERROR)));
  ASSERT_TRUE(s->setOption("cancel-delay", 3000 * 1000));
  EXPECT_EQ(acquire(*s), 1);
  ASSERT_TRUE(s->isScanning());
  QElapsedTimer clock;
  clock.start();
  s.reset();
  EXPECT_LT(clock.elapsed(), 2000);

  SaneScanner again;
  ASSERT_EQ(again.StartDevice(), 1);
  ASSERT_TRUE(listSources(again));
  again.setSourceIndex(fakeIndex(again));
  EXPECT_FALSE(again.OpenDataSource());  // still held by the backend's cancel
  EXPECT_EQ(again.errorCode(), SANE_STATUS_DEVICE_BUSY);
  EXPECT_TRUE(waitUntil([&] { return again.OpenDataSource(); })) << again.errorString().toStdString();
  EXPECT_EQ(acquire(again), 0) << again.errorString().toStdString();
}

// SANE reads its configuration folder once per process, so the case without any scanner
// runs in a child process of its own.
TEST_F(SaneScannerTest, NoDeviceEndsInAnErrorNotAHang) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        QTemporaryDir empty;
        QFile conf(empty.filePath("dll.conf"));
        conf.open(QIODevice::WriteOnly);
        conf.close();
        useSaneConfig(empty.path());
        SaneScanner s;
        s.setSourceIndex(0);
        const bool listed = s.StartDevice() == 1 && listSources(s) && s.sourcesCount() == 0;
        const bool refused = !s.OpenDataSource() && s.errorCode() == kNoDevice;
        const bool reported = acquire(s) == 1 && s.errorCode() == kNoDevice && !s.errorString().isEmpty();
        std::fprintf(stderr, "listed=%d refused=%d reported=%d\n", listed, refused, reported);
        std::_Exit(listed && refused && reported ? 0 : 1);
      },
      testing::ExitedWithCode(0), "listed=1 refused=1 reported=1");
}

TEST_F(SaneScannerTest, UnknownSourceAndAcquireWithoutOpen) {
  SaneScanner s;
  ASSERT_EQ(s.StartDevice(), 1);
  ASSERT_TRUE(listSources(s));
  s.setSourceIndex(7);
  EXPECT_FALSE(s.OpenDataSource());
  EXPECT_EQ(s.errorCode(), kNoDevice);

  SaneScanner t;
  ASSERT_EQ(t.StartDevice(), 1);
  EXPECT_EQ(acquire(t), 1);
  EXPECT_EQ(t.errorCode(), kNotOpen);
  EXPECT_EQ(t.errorString(), QStringLiteral("Nincs megnyitott szkenner !!!"));
}

// A second Acquire while one runs gets its own OnPostScan with an error; the first goes on.
// A fast worker may report before the refusal does, so the order is left open.
TEST_F(SaneScannerTest, SecondAcquireWhileScanningIsRefused) {
  auto s = openTestDevice("Grid", "Gray");
  QSignalSpy spy(s.get(), &ScannerControl::OnPostScan);
  s->Acquire();
  s->Acquire();
  // Nor can the options change under the running scan.
  EXPECT_FALSE(s->setOption("resolution", 100));
  EXPECT_EQ(s->errorCode(), kBusy);
  ASSERT_TRUE(spy.wait(kScanWaitMs));
  while (spy.size() < 2) ASSERT_TRUE(spy.wait(kScanWaitMs));
  QTest::qWait(20);  // a third OnPostScan would be a fault
  ASSERT_EQ(spy.size(), 2);
  QList<int> flags{spy.at(0).first().toInt(), spy.at(1).first().toInt()};
  std::sort(flags.begin(), flags.end());
  EXPECT_EQ(flags, (QList<int>{0, 1}));
  EXPECT_FALSE(s->GetCurrentImageAsHBitmap().isNull());
}

TEST_F(SaneScannerTest, DisableAfterAcquireClosesTheDevice) {
  auto s = openTestDevice("Grid", "Gray");
  s->setDisableAfterAcquire(1);
  ASSERT_EQ(acquire(*s), 0);
  EXPECT_EQ(acquire(*s), 1);  // closed: the form opens it again before each scan
  EXPECT_EQ(s->errorCode(), kNotOpen);
  ASSERT_TRUE(s->OpenDataSource());
  EXPECT_EQ(acquire(*s), 0);
}

// Probing for devices runs beside the window thread, which goes on; the answer comes once,
// whatever number of calls asked for it, and nothing opens until it is there.
TEST_F(SaneScannerTest, ListingRunsInTheBackground) {
  qputenv("FAKESCAN_LIST_DELAY_MS", "400");
  SaneScanner s;
  ASSERT_EQ(s.StartDevice(), 1);
  QSignalSpy spy(&s, &ScannerControl::SourcesListed);
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(10);
  QElapsedTimer clock;
  clock.start();
  s.refreshSources();
  s.refreshSources();
  EXPECT_LT(clock.elapsed(), 200);
  EXPECT_TRUE(s.isListing());
  s.setSourceIndex(0);
  EXPECT_FALSE(s.OpenDataSource());
  EXPECT_EQ(s.errorCode(), kListing);
  ASSERT_TRUE(spy.wait(kScanWaitMs));
  qunsetenv("FAKESCAN_LIST_DELAY_MS");
  QTest::qWait(20);
  EXPECT_EQ(spy.size(), 1);
  EXPECT_GT(ticks, 10);
  EXPECT_FALSE(s.isListing());
  EXPECT_EQ(s.sourcesCount(), 3);
  EXPECT_TRUE(s.OpenDataSource()) << s.errorString().toStdString();
}

// A list asked for during a scan waits for the scan, then closes the device it scanned with.
TEST_F(SaneScannerTest, ListingDuringAScanWaitsForIt) {
  auto s = openTestDevice("Grid", "Gray");
  makeSlow(*s);
  QSignalSpy listed(s.get(), &ScannerControl::SourcesListed);
  const int flag = acquire(*s, [&] {
    QTest::qWait(50);
    s->refreshSources();
    EXPECT_TRUE(s->isListing());
    s->cancelAcquire();
  });
  EXPECT_EQ(flag, 2);
  ASSERT_TRUE(listed.size() == 1 || listed.wait(kScanWaitMs));
  EXPECT_FALSE(s->isScanning());
  EXPECT_EQ(s->sourcesCount(), 3);
  EXPECT_EQ(acquire(*s), 1);
  EXPECT_EQ(s->errorCode(), kNotOpen);
}

// A scanner destroyed while it lists does not wait for the answer.
TEST_F(SaneScannerTest, DestroyingTheScannerWhileItListsIsClean) {
  qputenv("FAKESCAN_LIST_DELAY_MS", "300");
  auto s = std::make_unique<SaneScanner>();
  s->refreshSources();
  QElapsedTimer clock;
  clock.start();
  s.reset();
  EXPECT_LT(clock.elapsed(), 200);
  QTest::qWait(500);  // the worker ends and lets SANE go
  qunsetenv("FAKESCAN_LIST_DELAY_MS");
  SaneScanner again;
  ASSERT_TRUE(listSources(again));
  EXPECT_EQ(again.sourcesCount(), 3);
}

// Answers the options dialog when it shows.
void answerOptionsDialog(const std::function<void(ScanOptionsDialog *)> &answer) {
  auto *timer = new QTimer;
  auto deadline = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, deadline, answer] {
    if (auto *d = qobject_cast<ScanOptionsDialog *>(QApplication::activeModalWidget())) {
      timer->stop();
      timer->deleteLater();
      answer(d);
    } else if (++*deadline > 500) {
      timer->stop();
      timer->deleteLater();
    }
  });
  timer->start(10);
}

TEST_F(SaneScannerTest, OptionsDialogSetsModeResolutionAndArea) {
  auto s = openTestDevice("Grid", "Color");
  s->setShowUI(1);
  QStringList modes;
  answerOptionsDialog([&](ScanOptionsDialog *d) {
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Beolvasás beállításai:"));
    auto *mode = d->findChild<QComboBox *>("mode");
    ASSERT_NE(mode, nullptr);
    for (int i = 0; i < mode->count(); ++i) modes << mode->itemText(i);
    mode->setCurrentIndex(mode->findData(QStringLiteral("Gray")));
    auto *resolution = d->findChild<QSpinBox *>("resolution");
    ASSERT_NE(resolution, nullptr);
    EXPECT_EQ(resolution->value(), 50);
    resolution->setValue(100);
    auto *right = d->findChild<QDoubleSpinBox *>("areaRight");
    ASSERT_NE(right, nullptr);
    EXPECT_DOUBLE_EQ(right->value(), 80.0);
    right->setValue(40.0);
    QTest::mouseClick(d->findChild<QPushButton *>("scanButton"), Qt::LeftButton);
  });
  ASSERT_EQ(acquire(*s), 0) << s->errorString().toStdString();
  EXPECT_EQ(modes, (QStringList{QStringLiteral("Szürkeárnyalatos"), QStringLiteral("Színes")}));
  const QImage image = s->GetCurrentImageAsHBitmap();
  EXPECT_EQ(image.format(), QImage::Format_Grayscale8);
  EXPECT_EQ(image.size(), QSize(157, 393));  // 40 x 100 mm at 100 dpi
}

TEST_F(SaneScannerTest, OptionsDialogCancelScansNothing) {
  auto s = openTestDevice("Grid", "Gray");
  s->setShowUI(1);
  answerOptionsDialog([](ScanOptionsDialog *d) {
    QTest::mouseClick(d->findChild<QPushButton *>("cancelButton"), Qt::LeftButton);
  });
  const int flag = acquire(*s);
  EXPECT_NE(flag, 0);
  EXPECT_NE(flag, -1);
  EXPECT_EQ(s->errorCode(), 0);
  EXPECT_FALSE(s->isScanning());
}

}  // namespace

// ---- The program's end while the scanner works ----

// A run of this test program of its own, started by the test below: a window with its
// scanner, the work the case names going on in it, and the program ended at once.
TEST_F(SaneScannerTest, ChildEndsWhileTheScannerWorks) {
  const QByteArray work = qgetenv("TARKOLIN_QUIT_CHILD");
  if (work.isEmpty()) GTEST_SKIP() << "run by EndingTheProgramWhileTheScannerWorksNeverCrashes";
  if (qEnvironmentVariableIsSet("TARKOLIN_QUIT_WAIT_MS"))
    shell::setBackgroundWorkWait(
        std::chrono::milliseconds(qEnvironmentVariableIntValue("TARKOLIN_QUIT_WAIT_MS")));
  QWidget window;
  window.show();
  if (work == "scan") {
    SaneScanner *s = openTestDevice("Grid", "Gray", &window).release();  // the window owns it
    makeSlow(*s);
    s->Acquire();
    QTest::qWait(50);
    EXPECT_TRUE(s->isScanning());
  } else {
    auto *s = new SaneScanner(&window);
    s->refreshSources();
    EXPECT_TRUE(s->isListing());
  }
  if (work == "fail") ADD_FAILURE() << "a failed run, as asked";
}

// The scanner window opened and the program ended at once, many times over: every run ends
// with its own status and no crash; a listing or scan still running is waited for, so SANE
// itself is ended before the process; a listing the backend holds on to beyond the wait
// does not hold the end back.
TEST_F(SaneScannerTest, EndingTheProgramWhileTheScannerWorksNeverCrashes) {
  struct Case {
    const char *what;
    const char *work;  // TARKOLIN_QUIT_CHILD
    int runs;
    int listDelayMs;  // how long the fake backend takes to list, plus run * stepMs: the
    int stepMs;       // ends of the runs fall all over the end of the program
    int waitMs;       // the bound of the end's wait; 0: the program's own
    int exitCode;
    bool saneEnded;  // sane_exit ran before the process ended
    int mostMs;      // the longest a run may take
  };
  const Case cases[] = {
      {"listing, ended at once", "list", 40, 0, 10, 0, 0, true, 40000},
      {"listing slower than the end", "list", 2, 1500, 0, 0, 0, true, 40000},
      {"scan running", "scan", 4, 0, 0, 0, 0, true, 40000},
      {"listing held by the backend", "list", 2, 60000, 0, 300, 0, false, 20000},
      {"failed run with a listing held", "fail", 1, 60000, 0, 300, 1, false, 20000},
  };
  const QString self = QCoreApplication::applicationFilePath();
  QTemporaryDir marks;
  int marksMade = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    constexpr int kAtOnce = 4;
    for (int first = 0; first < c.runs; first += kAtOnce) {
      std::vector<std::unique_ptr<QProcess>> children;
      std::vector<QElapsedTimer> clocks;
      std::vector<QString> markFiles;
      for (int run = first; run < std::min(c.runs, first + kAtOnce); ++run) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TARKOLIN_QUIT_CHILD", c.work);
        env.insert("FAKESCAN_LIST_DELAY_MS", QString::number(c.listDelayMs + run * c.stepMs));
        const QString mark = QDir(marks.path()).filePath(QString("mark-%1").arg(++marksMade));
        env.insert("FAKESCAN_EXIT_MARK", mark);
        if (c.waitMs > 0) env.insert("TARKOLIN_QUIT_WAIT_MS", QString::number(c.waitMs));
        auto child = std::make_unique<QProcess>();
        child->setProcessEnvironment(env);
        child->setProcessChannelMode(QProcess::MergedChannels);
        clocks.emplace_back().start();
        child->start(self, {"--gtest_filter=SaneScannerTest.ChildEndsWhileTheScannerWorks"});
        children.push_back(std::move(child));
        markFiles.push_back(mark);
      }
      for (std::size_t i = 0; i < children.size(); ++i) {
        QProcess &child = *children[i];
        SCOPED_TRACE(testing::Message() << "run " << first + int(i));
        ASSERT_TRUE(child.waitForFinished(60000));
        const qint64 took = clocks[i].elapsed();
        const QByteArray output = child.readAll();
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
        EXPECT_EQ(child.exitCode(), c.exitCode) << output.toStdString();
        EXPECT_LT(took, c.mostMs);
        QFile mark(markFiles[i]);
        const QByteArray ended = mark.open(QIODevice::ReadOnly) ? mark.readAll() : QByteArray();
        EXPECT_EQ(ended, c.saneEnded ? QByteArray("exit\n") : QByteArray());
      }
    }
  }
}
