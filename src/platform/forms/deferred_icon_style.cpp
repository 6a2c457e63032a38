#include "platform/forms/deferred_icon_style.h"

#include <QFontMetrics>
#include <QIconEngine>
#include <QLabel>
#include <QPointer>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <optional>

namespace forms {

namespace {

// Asks the base style for the icon at the first use that needs its picture.
class DeferredIconEngine : public QIconEngine {
 public:
  DeferredIconEngine(const QStyle *style, QStyle::StandardPixmap which, const QStyleOption *option,
                     const QWidget *widget)
      : style_(style), which_(which), widget_(widget) {
    if (option) option_ = *option;
  }

  void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override {
    icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
    return icon().pixmap(size, mode, state);
  }
  QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    return icon().pixmap(size, scale, mode, state);
  }
  QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
    return icon().actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return icon().availableSizes(mode, state);
  }
  // Asked while a button is laid out: before the file is read, the icon counts as present,
  // as the style's own overflow icons always are.
  bool isNull() override { return icon_ && icon_->isNull(); }
  QString key() const override { return QStringLiteral("DeferredIconEngine"); }
  QIconEngine *clone() const override {
    auto *copy = new DeferredIconEngine(style_, which_, option_ ? &*option_ : nullptr, widget_);
    copy->icon_ = icon_;
    return copy;
  }

 private:
  QIcon &icon() {
    if (!icon_)
      icon_ = std::make_shared<QIcon>(
          style_ ? style_->standardIcon(which_, option_ ? &*option_ : nullptr, widget_) : QIcon());
    return *icon_;
  }

  QPointer<const QStyle> style_;
  QStyle::StandardPixmap which_;
  std::optional<QStyleOption> option_;  // the plain option these buttons pass, if any
  QPointer<const QWidget> widget_;
  std::shared_ptr<QIcon> icon_;  // shared by the copies, so the file is read once
};

}  // namespace

QIcon DeferredIconStyle::standardIcon(StandardPixmap icon, const QStyleOption *option,
                                      const QWidget *widget) const {
  const bool overflow =
      icon == SP_ToolBarHorizontalExtensionButton || icon == SP_ToolBarVerticalExtensionButton;
  // These buttons pass a plain option or none; anything else goes to the base style now.
  if (!overflow || (option && option->type != QStyleOption::SO_Default))
    return QProxyStyle::standardIcon(icon, option, widget);
  return QIcon(new DeferredIconEngine(baseStyle(), icon, option, widget));
}

int accentRise(const QFontMetrics &metrics) {
  return std::max(0, -metrics.tightBoundingRect(QStringLiteral("ÁÉŐŰ")).top() - metrics.ascent());
}

void DeferredIconStyle::polish(QWidget *widget) {
  QProxyStyle::polish(widget);
  // A label's text is centred in its contents: room on both sides keeps the accents off
  // the top edge. A framed label's frame follows its contents, so there the room is the
  // label's margin inside the frame, a pixel more to keep clear of the frame's line.
  if (auto *label = qobject_cast<QLabel *>(widget)) {
    const int rise = accentRise(QFontMetrics(label->font()));
    if (rise == 0) return;
    if (label->frameWidth() > 0) {
      label->setMargin(std::max(label->margin(), rise + 1));
    } else {
      const QMargins m = label->contentsMargins();
      label->setContentsMargins(m.left(), std::max(m.top(), rise), m.right(), std::max(m.bottom(), rise));
    }
  }
}

QSize DeferredIconStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                                          const QWidget *widget) const {
  QSize s = QProxyStyle::sizeFromContents(type, option, size, widget);
  // Only these three take room for accents: every other size is asked for too often to
  // measure the accents each time.
  if (!option || (type != CT_CheckBox && type != CT_RadioButton && type != CT_GroupBox)) return s;
  const int rise = accentRise(option->fontMetrics);
  if (type == CT_GroupBox)
    s.rheight() += rise;
  else
    s.rheight() = std::max(s.height(), option->fontMetrics.height() + 2 * rise);
  return s;
}

// A group box's title moves down by the accents' rise, and its frame and contents with it.
QRect DeferredIconStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                                        SubControl sub, const QWidget *widget) const {
  QRect r = QProxyStyle::subControlRect(control, option, sub, widget);
  if (control != CC_GroupBox) return r;
  const auto *box = qstyleoption_cast<const QStyleOptionGroupBox *>(option);
  if (!box || box->text.isEmpty()) return r;
  const int rise = accentRise(box->fontMetrics);
  if (sub == SC_GroupBoxLabel || sub == SC_GroupBoxCheckBox)
    r.translate(0, rise);
  else if (sub == SC_GroupBoxFrame || sub == SC_GroupBoxContents)
    r.setTop(r.top() + rise);
  return r;
}

}  // namespace forms
