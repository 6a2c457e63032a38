// The scanner control on SANE: the device list, one open device, its options. Listing the
// devices and a scan each run in a worker thread whose result comes back to the window
// thread as a queued call: probing for devices may take seconds.
#pragma once

#include "platform/scanner/scanner_control.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QTimer>
#include <QVariant>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

namespace scanner {

// The options a user sets before a scan, as far as the device offers them.
struct ScanOptions {
  struct Choice {
    bool present = false;
    QStringList values;
    QString current;
  };
  struct Number {
    bool present = false;
    bool integer = true;
    double min = 0, max = 0;
    QList<double> values;  // a fixed list of allowed values, when the device gives one
    double current = 0;
    bool millimetres = true;  // for the area: mm or pixels
  };
  Choice mode;
  Number resolution;
  Number left, top, right, bottom;  // the scan area
};

class SaneScanner : public ScannerControl {
  Q_OBJECT

 public:
  explicit SaneScanner(QObject *parent = nullptr);
  ~SaneScanner() override;

  int StartDevice() override;
  void refreshSources() override;
  bool isListing() const override { return listing_; }
  int sourcesCount() const override { return static_cast<int>(devices_.size()); }
  QString GetSourceProductName(int index) const override;
  void CloseDataSource() override;
  bool OpenDataSource() override;
  void Acquire() override;
  void cancelAcquire() override;
  bool isScanning() const override { return scanning_; }
  QImage GetCurrentImageAsHBitmap() const override { return image_; }

  // The SANE name of a listed device ("test:0").
  QByteArray sourceName(int index) const;
  // An option of the open device by its SANE name; false when it is missing, inactive or
  // refused (errorCode and errorString tell why).
  bool setOption(const QByteArray &name, const QVariant &value);
  QVariant option(const QByteArray &name) const;

  ScanOptions scanOptions() const;
  bool applyScanOptions(const ScanOptions &options);

  struct ScanResult {
    QImage image;
    int status = 0;  // SANE status or one of ours
    bool cancelled = false;
  };

  // How long the backend may take to end a scan (sane_cancel) once its outcome is known. A
  // backend still busy after that gets its OnPostScan anyway; the device stays busy until
  // the backend returns.
  static constexpr std::chrono::milliseconds kDefaultWindUpLimit{5000};
  void setWindUpLimit(std::chrono::milliseconds limit) { windUpLimit_ = limit; }

  struct ScanJob;  // what the worker shares with the window thread
  struct ListJob;  // what the listing worker shares with the window thread

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  struct Device {
    QByteArray name;
    QString product;
  };
  void closeHandle();
  void startListing();
  void sourcesListed(const std::shared_ptr<ListJob> &job, std::vector<Device> devices);
  void postScanEnd(int flag);
  void scanOutcome(const std::shared_ptr<ScanJob> &job, ScanResult result);
  void workerDone(const std::shared_ptr<ScanJob> &job);
  void reportScan();
  // Cancels the running scan and waits for its worker; false when the backend held on.
  bool stopWorker();

  bool saneReady_ = false;
  std::vector<Device> devices_;
  bool listing_ = false;        // a list is asked for and not yet made
  bool listAfterScan_ = false;  // the list waits for the running scan to end
  std::shared_ptr<ListJob> listJob_;
  void *handle_ = nullptr;  // SANE_Handle of the open device
  QByteArray openName_;
  bool scanning_ = false;  // a worker runs; the device is not ours until it ends
  std::shared_ptr<ScanJob> job_;
  // The outcome of the running scan, until OnPostScan has told it.
  std::optional<ScanResult> pending_;
  bool reported_ = false;
  bool cancelled_ = false;  // cancelAcquire came before OnPostScan
  QTimer windUpTimer_;
  std::chrono::milliseconds windUpLimit_ = kDefaultWindUpLimit;
  QImage image_;
};

}  // namespace scanner
