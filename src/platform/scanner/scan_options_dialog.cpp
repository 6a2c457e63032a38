/*
 * Builds the pre-scan dialog from a ScanOptions value, giving a widget only to the options the
 * device offers. The dialog keeps a copy of the options, and chosen() starts from that copy. It
 * overwrites the current value only where a widget exists, so absent options pass through
 * unchanged. The mode combo box shows a translated label but keeps the SANE mode name as item
 * data.
 */
#include "platform/scanner/scan_options_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace scanner {

// Compares the SANE name case-insensitively against four known modes. For example, "color" yields
// "Színes", while any unknown name is returned as it stands.
QString modeDisplayName(const QString &mode) {
  static const std::pair<const char *, const char *> kNames[] = {
      {"Color", "Színes"},
      {"Gray", "Szürkeárnyalatos"},
      {"Lineart", "Fekete-fehér"},
      {"Halftone", "Rácsozott"},
  };
  for (const auto &[sane, shown] : kNames)
    if (mode.compare(QLatin1String(sane), Qt::CaseInsensitive) == 0) return QString::fromUtf8(shown);
  return mode;
}

namespace {

QDoubleSpinBox *areaSpin(const ScanOptions::Number &n, const char *objectName) {
  auto *spin = new QDoubleSpinBox;
  spin->setObjectName(QLatin1String(objectName));
  // Integer area values are shown without decimals; fractional ones get one decimal place.
  spin->setDecimals(n.integer ? 0 : 1);
  // The range is set before the value because setValue clamps to the range in force, and the
  // default range would cut a large current value.
  spin->setRange(n.min, n.max);
  spin->setValue(n.current);
  spin->setSuffix(n.millimetres ? QStringLiteral(" mm") : QStringLiteral(" képpont"));
  return spin;
}

}  // namespace

ScanOptionsDialog::ScanOptionsDialog(const ScanOptions &options, QWidget *parent)
    : QDialog(parent), options_(options) {
  setWindowTitle(QStringLiteral("Beolvasás beállításai:"));
  auto *layout = new QVBoxLayout(this);
  auto *form = new QFormLayout;
  layout->addLayout(form);

  if (options_.mode.present) {
    mode_ = new QComboBox;
    mode_->setObjectName(QStringLiteral("mode"));
    for (const QString &m : options_.mode.values) mode_->addItem(modeDisplayName(m), m);
    // indexOf gives -1 when the current mode is not in the list; max(0, ...) then selects the
    // first entry.
    mode_->setCurrentIndex(std::max(0, int(options_.mode.values.indexOf(options_.mode.current))));
    form->addRow(QStringLiteral("&Mód:"), mode_);
  }
  if (options_.resolution.present) {
    const ScanOptions::Number &r = options_.resolution;
    QWidget *field = nullptr;
    // A device that gives a fixed list of resolutions gets a combo box; otherwise a spin box spans
    // min..max.
    if (!r.values.isEmpty()) {
      resolutionList_ = new QComboBox;
      resolutionList_->setObjectName(QStringLiteral("resolutionList"));
      for (double v : r.values) resolutionList_->addItem(QString::number(v), v);
      // Exact double comparison; a current value not found in the list falls back to the first
      // entry.
      resolutionList_->setCurrentIndex(std::max(0, int(r.values.indexOf(r.current))));
      field = resolutionList_;
    } else {
      resolution_ = new QSpinBox;
      resolution_->setObjectName(QStringLiteral("resolution"));
      // ceil and floor keep the integer range inside the device's range. For example, 74.5..1200.7
      // becomes 75..1200.
      resolution_->setRange(int(std::ceil(r.min)), int(std::floor(r.max)));
      // The current value is rounded to whole dpi; the spin box clamps it if it falls outside the
      // range.
      resolution_->setValue(int(std::lround(r.current)));
      resolution_->setSuffix(QStringLiteral(" dpi"));
      field = resolution_;
    }
    form->addRow(QStringLiteral("&Felbontás:"), field);
  }

  const ScanOptions::Number *area[4] = {&options_.left, &options_.top, &options_.right, &options_.bottom};
  static const char *const kNames[4] = {"areaLeft", "areaTop", "areaRight", "areaBottom"};
  static const char *const kLabels[4] = {"&Bal:", "F&első:", "&Jobb:", "&Alsó:"};
  QFormLayout *areaForm = nullptr;
  // The group box is created at the first present edge, so no empty group appears; area_[i] stays
  // null for absent edges.
  for (int i = 0; i < 4; ++i) {
    if (!area[i]->present) continue;
    if (!areaForm) {
      auto *group = new QGroupBox(QStringLiteral("Beolvasandó terület"));
      areaForm = new QFormLayout(group);
      layout->addWidget(group);
    }
    area_[i] = areaSpin(*area[i], kNames[i]);
    areaForm->addRow(QString::fromUtf8(kLabels[i]), area_[i]);
  }

  auto *buttons = new QDialogButtonBox;
  auto *scan = buttons->addButton(QStringLiteral("Beolvas"), QDialogButtonBox::AcceptRole);
  scan->setObjectName(QStringLiteral("scanButton"));
  auto *cancel = buttons->addButton(QStringLiteral("Mégse"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(QStringLiteral("cancelButton"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

ScanOptions ScanOptionsDialog::chosen() const {
  ScanOptions o = options_;
  // The item data holds the SANE name, not the translated label shown.
  if (mode_) o.mode.current = mode_->currentData().toString();
  // At most one of resolution_ and resolutionList_ exists, so only one of these two lines applies.
  if (resolution_) o.resolution.current = resolution_->value();
  if (resolutionList_) o.resolution.current = resolutionList_->currentData().toDouble();
  ScanOptions::Number *area[4] = {&o.left, &o.top, &o.right, &o.bottom};
  for (int i = 0; i < 4; ++i)
    if (area_[i]) area[i]->current = area_[i]->value();
  return o;
}

}  // namespace scanner
