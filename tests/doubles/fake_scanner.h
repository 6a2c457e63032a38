// The scanner double for the windows' tests: scripted sources and results, delivered like
// the real scanner's (OnPostScan arrives later, on the window thread).
#pragma once

#include "platform/scanner/scanner_control.h"

#include <QStringList>

namespace scanner {

class FakeScanner : public ScannerControl {
  Q_OBJECT

 public:
  explicit FakeScanner(QObject *parent = nullptr) : ScannerControl(parent) {}

  int StartDevice() override;
  void refreshSources() override;
  bool isListing() const override { return listing_; }
  int sourcesCount() const override { return int(listed_.size()); }
  QString GetSourceProductName(int index) const override { return listed_.value(index); }
  void CloseDataSource() override;
  bool OpenDataSource() override;
  void Acquire() override;
  void cancelAcquire() override;
  bool isScanning() const override { return scanning_; }
  QImage GetCurrentImageAsHBitmap() const override { return current_; }

  // The script.
  bool available = true;  // StartDevice gives 1
  QStringList sources{QStringLiteral("Teszt szkenner")};
  QImage image;              // what the next scans deliver
  int failCode = 0;          // non-zero: the next scans fail with this errorCode
  bool userCancels = false;  // the next scans end as cancelled by the user
  // Holds the scans open until finishPendingScan(), to test a running scan.
  bool holdScans = false;
  // Holds the listings open until finishListing(), to test a window waiting for its list.
  bool holdListing = false;

  // What the control was asked.
  int startCount = 0, openCount = 0, closeCount = 0, acquireCount = 0, listCount = 0, cancelCount = 0;
  int lastShowUI = -1, lastSourceIndex = -1, lastTransferMode = -1, lastDisableAfterAcquire = -1;
  bool isOpen() const { return open_; }

  void finishPendingScan();
  // Ends a held listing: the list is what sources holds now.
  void finishListing();

 private:
  void finish(bool cancelled);
  QStringList listed_;
  bool listing_ = false;
  bool open_ = false;
  bool scanning_ = false;
  QImage current_;
};

}  // namespace scanner
