// The small dialog shown before a scan: mode, resolution and scan area, where the device
// offers them.
#pragma once

#include "platform/scanner/sane_scanner.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QSpinBox;

namespace scanner {

class ScanOptionsDialog : public QDialog {
  Q_OBJECT

 public:
  explicit ScanOptionsDialog(const ScanOptions &options, QWidget *parent = nullptr);
  // The options as the user left them.
  ScanOptions chosen() const;

 private:
  ScanOptions options_;
  QComboBox *mode_ = nullptr;
  QSpinBox *resolution_ = nullptr;
  QComboBox *resolutionList_ = nullptr;
  QDoubleSpinBox *area_[4] = {nullptr, nullptr, nullptr, nullptr};
};

// How a SANE scan mode is called in the dialog.
QString modeDisplayName(const QString &mode);

}  // namespace scanner
