/*
 * Gives a picture control a seven-entry popup menu for loading from a file, scanning, deleting,
 * and centring or stretching. A PictureSlot is a child object of its image, so it lives exactly as
 * long as the image does. Whether the image has a data field decides the path of every change: a
 * bound slot goes through the record's field, an unbound one sets the control's picture directly.
 * FirstPictureSlot and SecondPictureSlot hold the lazily created controls of a window.
 * makeFirstSlot must run before sharedBySlots, so that the second slot receives the real work
 * image.
 */
#include "masterdata/picture_slot.h"

#include "masterdata/master_forms.h"
#include "masterdata/scanner_form.h"
#include "platform/dbctrls/db_controls.h"
#include "platform/forms/file_dialogs.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/hints.h"
#include "platform/forms/image_view.h"
#include "platform/forms/messages.h"

#include <QAction>
#include <QMenu>

#include <utility>

namespace masterdata {

// Built once during static initialization from the photos library's filter.
const QString kPictureFilter = photos::pictureFileFilter();

// Names are assigned by index to items_, separators at indices 2 and 4 included, so their order
// must match the order the menu is built in.
const PictureSlot::Names PictureSlot::kSlot1 = {
    .menu = "PopupMenu1",
    .items = {"Betltsfjlbl1", "Beolvassszkennerrl1", "N1", "rls1", "N2", "Igaztskzpre1", "Kitlts1"}};
const PictureSlot::Names PictureSlot::kSlot2 = {
    .menu = "PopupMenu2",
    .items = {"MenuItem1", "MenuItem2", "MenuItem3", "MenuItem4", "MenuItem5", "MenuItem6", "MenuItem7"}};

// A bitmap 200 x 100 exceeds 161 wide and is reduced to 161 on its longer side; a PNG 300 x 150
// fits 361 x 161 and is kept as is, while a PNG 300 x 200 is reduced because of its height.
QSize slotPictureSize(const QByteArray &format, QSize size) {
  const int widest = format == "bmp" ? kSlotSide : kSlotWideSide;
  if (size.width() <= widest && size.height() <= kSlotSide) return size;
  return photos::longerSideSize(size.width(), size.height(), kSlotSide);
}

PictureSlot::PictureSlot(dbctrls::DbImage *image, const Names &names, Shared shared,
                         QString emptyTableMessage)
    : QObject(image), image_(image), shared_(shared), emptyTableMessage_(std::move(emptyTableMessage)) {
  menu_ = forms::named(new QMenu(image), names.menu);
  items_[0] = menu_->addAction(QStringLiteral("Betöltés fájlból"));
  forms::setHint(items_[0], QStringLiteral("Fotó betöltése fájlból !"));
  items_[1] = menu_->addAction(QStringLiteral("Beolvasás szkennerről"));
  forms::setHint(items_[1], QStringLiteral("Fotó beolvasása szkennerről !"));
  items_[2] = menu_->addSeparator();
  items_[3] = menu_->addAction(QStringLiteral("Törlés"));
  forms::setHint(items_[3], QStringLiteral("Fotó törlése !"));
  items_[4] = menu_->addSeparator();
  const forms::ImageFitItems fit = forms::addImageFitItems(menu_, image);
  items_[5] = fit.center;
  items_[6] = fit.stretch;
  // Indices 0 to 6 must stay in the order the actions were added, or objects get the wrong names.
  for (int i = 0; i < 7; ++i) items_[i]->setObjectName(QString::fromLatin1(names.items[i]));
  // Until the scanner window exists there is nothing to scan with.
  items_[1]->setEnabled(false);

  // The slot is the connection's context, so the handlers are dropped when the slot is destroyed.
  connect(items_[0], &QAction::triggered, this, [this] { LoadPictureFromFile(); });
  connect(items_[1], &QAction::triggered, this, [this] { ScanIntoPictureSlot(); });
  connect(items_[3], &QAction::triggered, this, [this] { ClearPictureSlot(); });
  // The menu opens at the click point mapped to screen coordinates.
  image->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(image, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &p) { menu_->popup(image_->mapToGlobal(p)); });
}

bool PictureSlot::isBound() const {
  return !image_->dataField().isEmpty();
}

const QImage &PictureSlot::picture() const {
  return image_->picture();
}

// An unbound slot always passes; a bound one needs an active, non-empty data set, and a missing
// data set also ends in the message.
bool PictureSlot::hasRecord() const {
  if (!isBound()) return true;
  storage::DataSet *ds = image_->dataLink().dataSet();
  if (ds && ds->isActive() && !ds->isEmpty()) return true;
  forms::showMessage(emptyTableMessage_, kWarningCaption);
  return false;
}

void PictureSlot::LoadPictureFromFile() {
  forms::runGuarded(image_, [this] {
    if (!hasRecord()) return;
    forms::FileDialog &dialog = *shared_.dialog;
    // Cleared first, so an empty name after a confirmed dialog is treated like a cancel, not a
    // reuse of the last file.
    dialog.fileName.clear();
    if (!dialog.execute(image_->window()) || dialog.fileName.isEmpty()) return;
    const QString fileName = dialog.fileName;
    QImage picture;
    try {
      // Any picture the program reads, told by its content, decoded at the size the slot keeps;
      // a file that does not decode whole is refused.
      picture = photos::readPictureFile(fileName, slotPictureSize);
    } catch (const photos::PictureError &e) {
      // An empty picture here would erase a stored one at the next post.
      forms::showMessage(e.message(), kErrorCaption);
      return;
    }
    putPicture(picture);
  });
}

void PictureSlot::ScanIntoPictureSlot() {
  // The scanner and record checks run outside the guard, so with no scanner nothing at all
  // happens.
  if (!scanner_ || !hasRecord()) return;
  forms::runGuarded(image_, [this] { scanner_(*this); });
}

void PictureSlot::ClearPictureSlot() {
  forms::runGuarded(image_, [this] {
    if (!hasRecord()) return;
    if (isBound())
      image_->clearField();
    else
      image_->clearPicture();
  });
}

bool PictureSlot::putPicture(const QImage &picture) {
  // For a bound slot the result of the image's own load is passed on; unbound always succeeds.
  if (isBound()) return image_->loadPicture(picture);
  image_->setPicture(picture);
  return true;
}

void PictureSlot::clear() {
  // A bound slot's picture is the record's field, so it is left alone here.
  if (!isBound()) image_->clearPicture();
}

void PictureSlot::showCentred() {
  image_->setCenter(true);
  image_->setStretch(false);
}

void PictureSlot::setScanner(std::function<void(PictureSlot &)> scanner) {
  scanner_ = std::move(scanner);
  // Passing an empty function disables the scan item again.
  items_[1]->setEnabled(static_cast<bool>(scanner_));
}

namespace {

// The hidden work image Image1 of a window with slots (105 x 105, never shown).
forms::ImageView *makeWorkImage(QWidget *form) {
  // Fixed at 105 x 105 and hidden, so it never takes part in the window's layout.
  auto *image = forms::named(new forms::ImageView(form), "Image1");
  image->setFixedSize(105, 105);
  image->hide();
  return image;
}

// The slot on a picture, offered to the scanner as number: 0 in a window with one slot, else 1
// or 2, which also picks the names of its menu.
PictureSlot *makePictureSlot(dbctrls::DbImage *image, int number, PictureSlot::Shared shared,
                             const QString &emptyTableMessage) {
  // Slot 2 gets the MenuItem names; 0 and 1 both get the PopupMenu1 set.
  auto *slot = new PictureSlot(image, number == 2 ? PictureSlot::kSlot2 : PictureSlot::kSlot1, shared,
                               emptyTableMessage);
  offerScanning(*slot, number);
  return slot;
}

}  // namespace

FirstPictureSlot::FirstPictureSlot(forms::TFormBase *form)
    : DBImage1(form),
      Image1(form),
      PictureSlot1(form),
      OpenPictureDialog1(forms::FileDialogKind::Open, kPictureFilter),
      form_(form) {}

// Must precede sharedBySlots, which copies Image1's pointer.
void FirstPictureSlot::makeFirstSlot(int number, const QString &emptyTableMessage) {
  Image1 = makeWorkImage(form_);
  PictureSlot1 = makePictureSlot(DBImage1, number, sharedBySlots(), emptyTableMessage);
}

SecondPictureSlot::SecondPictureSlot(forms::TFormBase *form) : DBImage2(form), PictureSlot2(form) {}

void SecondPictureSlot::makeSecondSlot(PictureSlot::Shared shared, const QString &emptyTableMessage) {
  PictureSlot2 = makePictureSlot(DBImage2, 2, shared, emptyTableMessage);
}

}  // namespace masterdata
