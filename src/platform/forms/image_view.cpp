/*
 * A widget that keeps one image and two placement flags. Every setter and every resize goes
 * through pictureChanged, which decides whether the background may be skipped and schedules a
 * repaint. Both that check and painting place the image through pictureRect. The popup menu's
 * check items drive the flags through the toggle handlers.
 */
#include "platform/forms/image_view.h"

#include <QAction>
#include <QMenu>
#include <QPainter>

#include "platform/forms/hints.h"

namespace forms {

ImageView::ImageView(QWidget *parent) : QWidget(parent) {}

void ImageView::setPicture(const QImage &img) {
  picture_ = img;
  pictureChanged();
}

void ImageView::setCenter(bool on) {
  center_ = on;
  pictureChanged();
}

void ImageView::setStretch(bool on) {
  stretch_ = on;
  pictureChanged();
}

// A picture without transparency that fills the control hides what lies below it, so
// nothing below is painted first.
void ImageView::pictureChanged() {
  // Example: a 200x100 opaque image at the top left of a 200x100 widget fills rect(), so the
  // attribute is on. Centred in a 300x100 widget it leaves margins, and the attribute is off.
  setAttribute(Qt::WA_OpaquePaintEvent, pictureRect() == rect() && !picture_.hasAlphaChannel());
  update();
}

void ImageView::resizeEvent(QResizeEvent *) {
  pictureChanged();
}

QRect ImageView::pictureRect() const {
  if (picture_.isNull()) return {};
  // Stretch takes precedence over center. With neither set, the picture sits at the top left at
  // its own size and may reach past the widget.
  if (stretch_) return rect();
  QRect r(QPoint(0, 0), picture_.size());
  if (center_) r.moveCenter(rect().center());
  return r;
}

void ImageView::paintEvent(QPaintEvent *) {
  if (picture_.isNull()) return;
  QPainter p(this);
  // Smooth scaling is used only when stretched; otherwise the image is drawn at its own size.
  p.setRenderHint(QPainter::SmoothPixmapTransform, stretch_);
  p.drawImage(pictureRect(), picture_);
}

// The item has already toggled its own check mark when it was chosen.
void ToggleImageCenter(QAction *item, ImageView *image) {
  image->setCenter(item->isChecked());
}

void ToggleImageStretch(QAction *item, ImageView *image) {
  image->setStretch(item->isChecked());
}

ImageFitItems addImageFitItems(QMenu *menu, ImageView *image) {
  auto *center = menu->addAction(QStringLiteral("Igazítás középre"));
  center->setCheckable(true);
  // The item starts checked, while the view's center_ starts false. The view follows the item only
  // once the item is triggered.
  center->setChecked(true);
  setHint(center, QStringLiteral("Fotó igazítása a mező közepére !"));
  auto *stretch = menu->addAction(QStringLiteral("Kitöltés"));
  stretch->setCheckable(true);
  setHint(stretch, QStringLiteral("Fotó kitöltése az egész mezőre !"));
  // The image is the connection context, so the connections end when the view is destroyed.
  QObject::connect(center, &QAction::triggered, image, [center, image] { ToggleImageCenter(center, image); });
  QObject::connect(stretch, &QAction::triggered, image,
                   [stretch, image] { ToggleImageStretch(stretch, image); });
  return {center, stretch};
}

}  // namespace forms
