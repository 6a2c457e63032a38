/*
 * Exercises FakeScanner, the scripted ScannerControl, and the factory seam behind createScanner.
 * The first test runs one object through listing, opening, a good scan, a scripted failure and a
 * held scan that is cancelled, in that order. The second starts with the fake unavailable and its
 * listing held. It then checks that createScanner returns the factory's object while a
 * ScopedScannerFactory is alive, and a parented SaneScanner once it is gone.
 */
#include "platform/scanner/sane_scanner.h"

#include "fake_scanner.h"
#include "qstring_print.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace scanner;

namespace {

// Returns OnPostScan's first argument, or -1 when none comes within 5 seconds; the spy exists
// before Acquire, so a quick emission is not missed.
int acquire(FakeScanner &s) {
  QSignalSpy spy(&s, &ScannerControl::OnPostScan);
  s.Acquire();
  EXPECT_TRUE(spy.isEmpty());  // like the real one, the result comes later
  if (!spy.wait(5000)) return -1;
  return spy.first().first().toInt();
}

TEST(FakeScanner, ScriptedPictureErrorAndCancel) {
  FakeScanner s;
  s.sources = {QStringLiteral("A"), QStringLiteral("B")};
  s.image = QImage(30, 20, QImage::Format_RGB32);
  ASSERT_EQ(s.StartDevice(), 1);
  EXPECT_EQ(s.sourcesCount(), 0);  // nothing listed yet
  QSignalSpy listed(&s, &ScannerControl::SourcesListed);
  s.refreshSources();
  EXPECT_TRUE(s.isListing());
  ASSERT_TRUE(listed.wait(5000));
  EXPECT_EQ(s.sourcesCount(), 2);
  EXPECT_EQ(s.GetSourceProductName(1), QStringLiteral("B"));
  s.setSourceIndex(1);
  s.setShowUI(1);
  ASSERT_TRUE(s.OpenDataSource());
  EXPECT_EQ(acquire(s), 0);
  EXPECT_EQ(s.GetCurrentImageAsHBitmap().size(), QSize(30, 20));
  EXPECT_EQ(s.lastSourceIndex, 1);
  EXPECT_EQ(s.lastShowUI, 1);

  // With failCode 6 the scan reports flag 1, and errorCode and errorString follow
  // scanErrorText(6).
  s.failCode = 6;
  EXPECT_EQ(acquire(s), 1);
  EXPECT_EQ(s.errorCode(), 6);
  EXPECT_EQ(s.errorString(), scanErrorText(6));

  s.failCode = 0;
  // holdScans keeps the scan running until cancelAcquire, which ends it with flag 2 and no error
  // code.
  s.holdScans = true;
  QSignalSpy spy(&s, &ScannerControl::OnPostScan);
  s.Acquire();
  EXPECT_TRUE(s.isScanning());
  s.cancelAcquire();
  ASSERT_TRUE(spy.wait(5000));
  EXPECT_EQ(spy.first().first().toInt(), 2);
  EXPECT_EQ(s.errorCode(), 0);
}

TEST(FakeScanner, UnavailableAndFactorySeam) {
  FakeScanner s;
  s.available = false;
  EXPECT_EQ(s.StartDevice(), 0);
  s.holdListing = true;
  s.refreshSources();
  EXPECT_TRUE(s.isListing());
  s.setSourceIndex(0);
  EXPECT_FALSE(s.OpenDataSource());
  // A held listing makes OpenDataSource refuse with kListing; once finished with no sources, it
  // refuses with kNoDevice.
  EXPECT_EQ(s.errorCode(), kListing);
  s.finishListing();
  EXPECT_EQ(s.sourcesCount(), 0);
  EXPECT_FALSE(s.OpenDataSource());
  EXPECT_EQ(s.errorCode(), kNoDevice);

  QObject owner;
  FakeScanner *made = nullptr;
  {
    ScopedScannerFactory guard([&](QObject *parent) { return made = new FakeScanner(parent); });
    ScannerControl *c = createScanner(&owner);
    EXPECT_EQ(c, made);
    EXPECT_EQ(c->parent(), &owner);
  }
  // Without a factory the window gets the real scanner.
  ScannerControl *real = createScanner(&owner);
  EXPECT_NE(qobject_cast<SaneScanner *>(real), nullptr);
  EXPECT_EQ(real->parent(), &owner);
}

}  // namespace
