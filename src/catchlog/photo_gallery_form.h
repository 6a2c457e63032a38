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

  forms::Lazy<QToolButton> SpeedButton1{this};
  forms::Lazy<QToolButton> SpeedButton2{this};
  forms::Lazy<QToolButton> SpeedButton3{this};
  forms::Lazy<QToolButton> SpeedButton4{this};
  forms::Lazy<QLabel> Label21{this};  // "Fotók száma összesen"
  forms::Lazy<QLabel> Label22{this};  // the photo count
  forms::Lazy<QLabel> Label23{this};  // "Megjelenítve"
  forms::Lazy<QLabel> Label24{this};  // the range on show
  forms::Lazy<QPushButton> BitBtn1{this};

  // Per slot, left to right.
  forms::LazyArray<catchlog::ClickableImage, 4> Image{this};
  forms::LazyArray<QMenu, 4> PopupMenu{this};
  forms::LazyArray<QAction, 4> Horgszatadatai{this};
  forms::LazyArray<QLabel, 4> NameLabel{this};    // Label1-Label4
  forms::LazyArray<QLabel, 4> WeightLabel{this};  // Label5-Label8
  forms::LazyArray<QLabel, 4> LengthLabel{this};  // Label9-Label12
  forms::LazyArray<QLabel, 4> CountLabel{this};   // Label13-Label16
  forms::LazyArray<QLabel, 4> TripLabel{this};    // Label17-Label20

  static const QString kWarningCaption;  // "Figyelem:"

 protected:
  void buildControls() override;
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

  catchlog::GalleryPager pager_;
  std::array<QString, 4> photoPaths_;
  // A thumbnail that cannot be read is reported once while the gallery is open, however
  // often its page is shown.
  bool unreadableReported_ = false;

  // What detach() replaced.
  bool detached_ = false;
  storage::Table *savedMaster_ = nullptr;
  QString savedMasterFields_;
  QString savedFilter_;
  bool savedFiltered_ = false;
};

extern TForm65 *Form65;
