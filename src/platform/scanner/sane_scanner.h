// The scanner control on SANE: the device list, one open device, its options, and a scan in
// a worker thread whose result comes back to the window thread as a queued call.
#pragma once

#include "platform/scanner/scanner_control.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <thread>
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
  int sourcesCount() const override { return static_cast<int>(devices_.size()); }
  QString GetSourceProductName(int index) const override;
  void CloseDataSource() override;
  bool OpenDataSource() override;
  void Acquire() override;
  void CancelAcquire() override;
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

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  struct Device {
    QByteArray name;
    QString product;
  };
  void closeHandle();
  void postScanEnd(int flag);
  void finishScan(ScanResult result);
  void joinWorker();

  bool saneReady_ = false;
  std::vector<Device> devices_;
  void *handle_ = nullptr;  // SANE_Handle of the open device
  QByteArray openName_;
  bool scanning_ = false;
  std::thread worker_;
  std::atomic<bool> cancelRequested_{false};
  QImage image_;
};

}  // namespace scanner
