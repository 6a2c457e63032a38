// TForm65: the photo gallery. Pages through every caught fish with a photo, across all
// trips, four at a time; a slot's picture opens the chosen photo file and its popup menu
// shows the slot's trip in the catch browse window.
#pragma once

#include "catchlog/gallery_pager.h"
#include "platform/forms/form_base.h"

#include <QString>

#include <array>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

namespace catchlog {
class ClickableImage;
}
namespace storage {
class Table;
}

// The photo gallery.
class TForm65 : public forms::TFormBase {
  Q_OBJECT

 public:
  explicit TForm65(QWidget *parent = nullptr);
  ~TForm65() override;

  void SpeedButton1Click();            // first photos
  void SpeedButton2Click();            // previous photos
  void SpeedButton3Click();            // next photos
  void SpeedButton4Click();            // last photos
  void ImageClick(int slot);           // Image1Click ... Image4Click (slot 0 to 3)
  void HorgszatadataiClick(int slot);  // Horgszatadatai1Click ... Horgszatadatai4Click
  void BitBtn1Click();

  const catchlog::GalleryPager &pager() const { return pager_; }
  // The FOTO of the row shown in a slot; empty for an empty slot.
  const QString &slotPhotoPath(int slot) const { return photoPaths_.at(static_cast<std::size_t>(slot)); }

  QToolButton *SpeedButton1 = nullptr;
  QToolButton *SpeedButton2 = nullptr;
  QToolButton *SpeedButton3 = nullptr;
  QToolButton *SpeedButton4 = nullptr;
  QLabel *Label21 = nullptr;  // "Fotók száma összesen"
  QLabel *Label22 = nullptr;  // the photo count
  QLabel *Label23 = nullptr;  // "Megjelenítve"
  QLabel *Label24 = nullptr;  // the range on show
  QPushButton *BitBtn1 = nullptr;

  // Per slot, left to right.
  std::array<catchlog::ClickableImage *, 4> Image{};
  std::array<QMenu *, 4> PopupMenu{};
  std::array<QAction *, 4> Horgszatadatai{};
  std::array<QLabel *, 4> NameLabel{};    // Label1-Label4
  std::array<QLabel *, 4> WeightLabel{};  // Label5-Label8
  std::array<QLabel *, 4> LengthLabel{};  // Label9-Label12
  std::array<QLabel *, 4> CountLabel{};   // Label13-Label16
  std::array<QLabel *, 4> TripLabel{};    // Label17-Label20

  static const QString kWarningCaption;  // "Figyelem:"

 protected:
  void FormShow() override;
  void FormClose() override;

 private:
  // The photo list: Fogas_halak without its master and filtered to the rows with a photo.
  void detach();
  // The link and filter Fogas_halak had before the gallery opened.
  void restore();
  void showPage();
  void showPhotoInSlot(int slot);
  void clearSlot(int slot);
  void endStep();
  int rowCount();
  template <class F>
  void guarded(F &&f);

  catchlog::GalleryPager pager_;
  std::array<QString, 4> photoPaths_;

  // What detach() replaced.
  bool detached_ = false;
  storage::Table *savedMaster_ = nullptr;
  QString savedMasterFields_;
  QString savedFilter_;
  bool savedFiltered_ = false;
};

extern TForm65 *Form65;
