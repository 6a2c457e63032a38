// The picture slot of the master-data windows: an image control with a seven-item popup
// menu that loads a picture from a file, scans one, removes it and chooses how it shows.
// In an add window the slot is unbound (the window's "Tárol" copies its picture); in a
// modify window it is bound to the picture field of the table's current record and a
// change puts the record into edit state, stored by the next post.
//
// The slots of one window share the hidden work image Image1 and the open-picture dialog
// OpenPictureDialog1. A file is read by its content, at the size the slot keeps.
//
// A window with slots owns FirstPictureSlot (DBImage1 with PictureSlot1, Image1 and the dialog)
// and, with a second picture, SecondPictureSlot (DBImage2 with PictureSlot2) beside its role.
#pragma once

#include "photos/picture_io.h"
#include "platform/forms/file_dialogs.h"
#include "platform/forms/lazy.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <functional>

class QAction;
class QMenu;

namespace dbctrls {
class DbImage;
}
namespace forms {
class ImageView;
}  // namespace forms

namespace masterdata {

// The open-picture dialog's filter.
extern const QString kPictureFilter;

inline constexpr int kSlotSide = 161;      // a reduced picture's longer side
inline constexpr int kSlotWideSide = 361;  // the widest picture but a bitmap taken as it is

// The size at which a picture of this format ("bmp", "jpeg", "png", "tiff", ...) and upright
// size goes into a slot: its own when small (a bitmap up to 161 x 161, any other up to 361
// wide and 161 high), else reduced to 161 pixels on its longer side.
QSize slotPictureSize(const QByteArray &format, QSize size);

class PictureSlot : public QObject {
  Q_OBJECT

 public:
  // Object names of the menu and its seven items (the two separators included).
  struct Names {
    const char *menu;
    const char *items[7];
  };
  static const Names
      kSlot1;  // PopupMenu1: Betltsfjlbl1, Beolvassszkennerrl1, N1, rls1, N2, Igaztskzpre1, Kitlts1
  static const Names kSlot2;  // PopupMenu2: MenuItem1 ... MenuItem7

  struct Shared {
    forms::ImageView *workImage = nullptr;  // Image1
    forms::FileDialog *dialog = nullptr;    // OpenPictureDialog1
  };

  // The image is bound when it has a data field; emptyTableMessage is shown (caption
  // "Figyelem:") when a bound slot's table holds no record.
  PictureSlot(dbctrls::DbImage *image, const Names &names, Shared shared, QString emptyTableMessage);

  dbctrls::DbImage *image() const { return image_; }
  QMenu *menu() const { return menu_; }
  QAction *loadItem() const { return items_[0]; }
  QAction *scanItem() const { return items_[1]; }
  QAction *clearItem() const { return items_[3]; }
  QAction *centerItem() const { return items_[5]; }
  QAction *stretchItem() const { return items_[6]; }

  bool isBound() const;
  const QImage &picture() const;

  // "Betöltés fájlból": a picture file of any format the program reads goes into the slot,
  // at its own size when small, else reduced. A cancelled dialog does nothing; a file that
  // cannot be read whole is reported and the slot stays as it was.
  void LoadPictureFromFile();
  // "Beolvasás szkennerről": hands the slot to the scanner (see setScanner).
  void ScanIntoPictureSlot();
  // "Törlés": removes the picture (a bound slot's record goes into edit state first).
  void ClearPictureSlot();

  // Puts a picture into the slot, the record into edit state first when the slot is bound;
  // the scanner's way in. False when a bound slot's record cannot be edited.
  bool putPicture(const QImage &picture);
  // Empties an unbound slot.
  void clear();
  // The window's showing: centred and not stretched (the menu's check marks stay).
  void showCentred();

  // The scanner window, once it exists: it puts its picture into the slot through
  // putPicture. Until one is set, the scan item is disabled.
  void setScanner(std::function<void(PictureSlot &)> scanner);

  // False, after the message, for a bound slot on an empty table: no picture goes in there.
  bool hasRecord() const;

 private:
  dbctrls::DbImage *image_;
  Shared shared_;
  QString emptyTableMessage_;
  QMenu *menu_ = nullptr;
  QAction *items_[7] = {};
  std::function<void(PictureSlot &)> scanner_;
};

// The first picture slot of a window and what all its slots share: DBImage1 with PictureSlot1
// and the handlers of its menu PopupMenu1, the work image Image1 and OpenPictureDialog1.
class FirstPictureSlot {
 public:
  // "Betöltés fájlból", "Beolvasás szkennerről", "Törlés".
  void Betltsfjlbl1Click() { PictureSlot1->LoadPictureFromFile(); }
  void Beolvassszkennerrl1Click() { PictureSlot1->ScanIntoPictureSlot(); }
  void rls1Click() { PictureSlot1->ClearPictureSlot(); }

  forms::Lazy<dbctrls::DbImage> DBImage1;
  forms::Lazy<forms::ImageView> Image1;  // hidden work image
  forms::Lazy<PictureSlot> PictureSlot1;
  forms::FileDialog OpenPictureDialog1;

 protected:
  explicit FirstPictureSlot(forms::TFormBase *form);

  // Image1 on the window and the slot on DBImage1, numbered 0 for a window with one slot, else 1.
  void makeFirstSlot(int number, const QString &emptyTableMessage);
  // What the window's other slot shares with this one.
  PictureSlot::Shared sharedBySlots() { return {.workImage = Image1, .dialog = &OpenPictureDialog1}; }

 private:
  forms::TFormBase *form_;
};

// The second picture slot: DBImage2 with PictureSlot2 and the handlers of its menu PopupMenu2.
class SecondPictureSlot {
 public:
  // "Betöltés fájlból", "Beolvasás szkennerről", "Törlés".
  void MenuItem1Click() { PictureSlot2->LoadPictureFromFile(); }
  void MenuItem2Click() { PictureSlot2->ScanIntoPictureSlot(); }
  void MenuItem4Click() { PictureSlot2->ClearPictureSlot(); }

  forms::Lazy<dbctrls::DbImage> DBImage2;
  forms::Lazy<PictureSlot> PictureSlot2;

 protected:
  explicit SecondPictureSlot(forms::TFormBase *form);

  // The slot on DBImage2, sharing what the first slot shares.
  void makeSecondSlot(PictureSlot::Shared shared, const QString &emptyTableMessage);
};

}  // namespace masterdata
