// A picture control that shows its picture at the top left, centred, or stretched to fill.
#pragma once

#include <QImage>
#include <QWidget>

class QAction;
class QMenu;

namespace forms {

class ImageView : public QWidget {
  Q_OBJECT
 public:
  explicit ImageView(QWidget *parent = nullptr);

  void setPicture(const QImage &img);
  const QImage &picture() const { return picture_; }
  void clearPicture() { setPicture(QImage()); }

  bool center() const { return center_; }
  void setCenter(bool on);
  bool stretch() const { return stretch_; }
  void setStretch(bool on);

  // Where the picture is drawn, in widget coordinates (empty without a picture).
  QRect pictureRect() const;

 protected:
  void paintEvent(QPaintEvent *) override;
  void resizeEvent(QResizeEvent *) override;

 private:
  void pictureChanged();

  QImage picture_;
  bool center_ = false;
  bool stretch_ = false;
};

// The handlers of a picture popup menu's two check items.
void ToggleImageCenter(QAction *item, ImageView *image);
void ToggleImageStretch(QAction *item, ImageView *image);

struct ImageFitItems {
  QAction *center;   // "Igazítás középre", checked at start
  QAction *stretch;  // "Kitöltés", unchecked at start
};
// Appends the two check items to a picture's popup menu and wires them to the picture.
ImageFitItems addImageFitItems(QMenu *menu, ImageView *image);

}  // namespace forms
