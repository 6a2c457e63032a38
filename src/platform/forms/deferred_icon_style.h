// The application's style: the platform's own, except that the icons of the overflow
// buttons that every menu bar and toolbar makes are read from their files only when first
// drawn. Reading the first such file loads every image format plugin, which at start
// would cost more than building the main window; the buttons appear only when a bar is
// too narrow for its entries.
#pragma once

#include <QProxyStyle>

namespace forms {

class DeferredIconStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  QIcon standardIcon(StandardPixmap icon, const QStyleOption *option = nullptr,
                     const QWidget *widget = nullptr) const override;
};

}  // namespace forms
