// The application's style: the platform's own, except that the icons of the overflow
// buttons that every menu bar and toolbar makes are read from their files only when first
// drawn. Reading the first such file loads every image format plugin, which at start
// would cost more than building the main window; the buttons appear only when a bar is
// too narrow for its entries.
//
// Labels, check boxes, radio buttons and group box titles get room above and below their
// line for the accents of capitals (Ő, É), which in common fonts rise above the font's
// ascent and would otherwise be cut by the control's top edge or a frame line.
#pragma once

#include <QProxyStyle>

namespace forms {

class DeferredIconStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  QIcon standardIcon(StandardPixmap icon, const QStyleOption *option = nullptr,
                     const QWidget *widget = nullptr) const override;
  void polish(QWidget *widget) override;
  using QProxyStyle::polish;
  QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                         const QWidget *widget) const override;
  QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl sub,
                       const QWidget *widget) const override;
};

// How far the accents of capitals rise above the ascent of text in this font (0 when not).
int accentRise(const QFontMetrics &metrics);

}  // namespace forms
