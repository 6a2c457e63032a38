/*
 * Plays the scanner control in tests. Each call is counted and the settings it ran with are kept.
 * A listing or scan is ended later by a zero-delay timer on the event loop, or by hand when
 * holdListing or holdScans is set.
 */
#include "fake_scanner.h"

#include <QTimer>

namespace scanner {

int FakeScanner::StartDevice() {
  ++startCount;
  return available ? 1 : 0;
}

void FakeScanner::refreshSources() {
  ++listCount;
  open_ = false;
  if (listing_) return;
  listing_ = true;
  if (!holdListing) QTimer::singleShot(0, this, [this] { finishListing(); });
}

void FakeScanner::finishListing() {
  if (!listing_) return;
  listing_ = false;
  listed_ = available ? sources : QStringList();
  emit SourcesListed();
}

void FakeScanner::CloseDataSource() {
  ++closeCount;
  open_ = false;
}

bool FakeScanner::OpenDataSource() {
  ++openCount;
  lastSourceIndex = sourceIndex();
  clearError();
  if (listing_) {
    setError(kListing, scanErrorText(kListing));
    return false;
  }
  if (!available || sourceIndex() < 0 || sourceIndex() >= sourcesCount()) {
    setError(kNoDevice, scanErrorText(kNoDevice));
    return false;
  }
  open_ = true;
  return true;
}

void FakeScanner::Acquire() {
  ++acquireCount;
  lastShowUI = showUI();
  lastTransferMode = transferMode();
  lastDisableAfterAcquire = disableAfterAcquire();
  // A second Acquire during a scan leaves that scan running and reports busy with its own
  // OnPostScan(1).
  if (scanning_) {
    setError(kBusy, scanErrorText(kBusy));
    QTimer::singleShot(0, this, [this] { emit OnPostScan(1); });
    return;
  }
  scanning_ = true;
  if (!holdScans) QTimer::singleShot(0, this, [this] { finish(false); });
}

void FakeScanner::finishPendingScan() {
  if (scanning_) finish(false);
}

void FakeScanner::cancelAcquire() {
  ++cancelCount;
  if (scanning_) QTimer::singleShot(0, this, [this] { finish(true); });
}

// Outcomes, first match wins: a closed source fails with kNotOpen (flag 1); a cancel or
// userCancels gives flag 2; a non-zero failCode gives flag 1; otherwise flag 0 and image becomes
// the current picture.
void FakeScanner::finish(bool cancelled) {
  // Once a scan has been ended by hand or by a cancel, any timer still queued for it does nothing.
  if (!scanning_) return;
  scanning_ = false;
  int flag = 0;
  if (!open_) {
    setError(kNotOpen, scanErrorText(kNotOpen));
    flag = 1;
  } else if (cancelled || userCancels) {
    clearError();
    flag = 2;
  } else if (failCode != 0) {
    setError(failCode, scanErrorText(failCode));
    flag = 1;
  } else {
    clearError();
    current_ = image;
  }
  if (disableAfterAcquire()) open_ = false;
  emit OnPostScan(flag);
}

}  // namespace scanner
