// The scanner control of the scanner form: the members the form uses, under the names it
// uses them by. Listing the scanners and a scan run in the background; SourcesListed and
// OnPostScan tell the window thread when they end. SaneScanner is the real one.
#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>

#include "platform/shell/scoped_seam.h"

namespace scanner {

// errorCode values of our own, beside SANE's status codes (1..11).
enum ScanError : int {
  kNoError = 0,
  kNoDevice = 100,  // no scanner, or the chosen one is not in the list
  kNotOpen = 101,   // Acquire without an open scanner
  kBusy = 102,      // Acquire while a scan is running
  kBadImage = 103,  // the scanner sent data we cannot make a picture of
  kListing = 104,   // the scanners are being listed
};

class ScannerControl : public QObject {
  Q_OBJECT
  Q_PROPERTY(int sourceIndex READ sourceIndex WRITE setSourceIndex)
  Q_PROPERTY(int showUI READ showUI WRITE setShowUI)
  Q_PROPERTY(int transferMode READ transferMode WRITE setTransferMode)
  Q_PROPERTY(int disableAfterAcquire READ disableAfterAcquire WRITE setDisableAfterAcquire)

 public:
  explicit ScannerControl(QObject *parent = nullptr) : QObject(parent) {}

  // 1 when the scanner system is available. Lists nothing: the list is the one the last
  // refreshSources made, since probing for scanners can take seconds.
  virtual int StartDevice() = 0;
  // Lists the scanners anew in the background and closes an open scanner, whose place in
  // the list may change; SourcesListed follows on the window thread. A call while a list is
  // being made adds nothing to it; while a scan runs, the list is made once the scan ends.
  // Until SourcesListed, no scanner can be opened.
  virtual void refreshSources() = 0;
  virtual bool isListing() const = 0;
  virtual int sourcesCount() const = 0;
  virtual QString GetSourceProductName(int index) const = 0;
  virtual void CloseDataSource() = 0;
  // Opens the scanner chosen by sourceIndex; false (with errorCode set) when it cannot.
  virtual bool OpenDataSource() = 0;
  // Starts a scan of the open scanner; always ends in exactly one OnPostScan.
  virtual void Acquire() = 0;
  // Stops a running scan; its OnPostScan reports no picture and no error.
  virtual void cancelAcquire() = 0;
  virtual bool isScanning() const = 0;
  // The picture of the last successful scan.
  virtual QImage GetCurrentImageAsHBitmap() const = 0;

  int errorCode() const { return errorCode_; }
  QString errorString() const { return errorString_; }

  int sourceIndex() const { return sourceIndex_; }
  void setSourceIndex(int i) { sourceIndex_ = i; }
  // 1: the options dialog is shown before each scan.
  int showUI() const { return showUI_; }
  void setShowUI(int v) { showUI_ = v; }
  // Kept for the form; there is one way of transfer here.
  int transferMode() const { return transferMode_; }
  void setTransferMode(int v) { transferMode_ = v; }
  // 1: the scanner is closed after each scan, so others may use it.
  int disableAfterAcquire() const { return disableAfterAcquire_; }
  void setDisableAfterAcquire(int v) { disableAfterAcquire_ = v; }

 signals:
  // flag 0: a picture arrived; otherwise no picture (errorCode tells why, 0 when cancelled).
  void OnPostScan(int flag);
  // The list asked for by refreshSources is made.
  void SourcesListed();

 protected:
  void setError(int code, const QString &text) {
    errorCode_ = code;
    errorString_ = text;
  }
  void clearError() { setError(kNoError, {}); }

 private:
  int errorCode_ = 0;
  QString errorString_;
  int sourceIndex_ = 0;
  int showUI_ = 0;
  int transferMode_ = 0;
  int disableAfterAcquire_ = 0;
};

// The Hungarian text of an errorCode.
QString scanErrorText(int code);

// The seam by which a window gets its scanner (owned by parent): the real one unless a test
// installed a factory.
using ScannerFactory = std::function<ScannerControl *(QObject *parent)>;
ScannerControl *createScanner(QObject *parent);
void setScannerFactory(ScannerFactory factory);  // an empty factory restores the real one

using ScopedScannerFactory = shell::ScopedSeam<ScannerFactory, setScannerFactory>;

}  // namespace scanner
