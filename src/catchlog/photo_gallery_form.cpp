/*
 * Shows the photographed fish four at a time and lets the user page through them, open a photo
 * with the desktop's program, or open the trip it belongs to. While the window is shown, the fish
 * table is cut from its master and filtered to rows with a photo; closing, or opening the catch
 * browse, puts the saved link and filter back. Each step button asks GalleryPager for a new page,
 * showPage moves the table's cursor to each position on it and fills that slot, and endStep
 * enables the buttons that still lead somewhere.
 */
#include "catchlog/photo_gallery_form.h"

#include "catchlog/catch_browse_form.h"
#include "catchlog/form_helpers.h"
#include "datastore/data_module.h"
#include "photos/picture_io.h"
#include "platform/dbctrls/table_idioms.h"
#include "platform/forms/app_errors.h"
#include "platform/forms/hints.h"
#include "platform/forms/idioms.h"
#include "platform/forms/messages.h"
#include "platform/shell/seams.h"
#include "platform/storage/field.h"
#include "platform/storage/table.h"

#include <QAction>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

TForm65 *Form65 = nullptr;

const QString TForm65::kWarningCaption = QStringLiteral("Figyelem:");

namespace {

// Keeps only the fish rows whose PRFOTO field is not empty; detach sets it in place of the table's
// own filter.
const QString kPhotoFilter = QStringLiteral("PRFOTO <> ''");

// Every helper reaches the tables through the global data module; only restore tests it for null
// first.
TDataModule2 &dm() {
  return *DataModule2;
}

storage::Table &photoList() {
  return *dm().tbl_F_Halak;
}

// Starts as "-", the same text clearSlot puts back in an unused slot.
QLabel *namedLabel(const QString &name, QWidget *parent, Qt::Alignment align) {
  auto *l = new QLabel(QStringLiteral("-"), parent);
  l->setObjectName(name);
  l->setAlignment(align);
  return l;
}

QToolButton *stepButton(QWidget *parent, const char *name, QStyle::StandardPixmap icon, const char *hint) {
  auto *b = new QToolButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setIcon(parent->style()->standardIcon(icon));
  forms::setHint(b, QString::fromUtf8(hint));
  return b;
}

}  // namespace

TForm65::TForm65(QWidget *parent) : forms::TFormBase(parent) {
  setObjectName(QStringLiteral("Form65"));
  setWindowTitle(QStringLiteral("Fogott halak fotóinak áttekintése:"));
}

// Every handler uses the widgets stored here, so this must run before the window is shown or
// stepped.
void TForm65::buildControls() {
  auto *layout = new QVBoxLayout(this);
  auto *header = new QHBoxLayout;
  SpeedButton1 =
      stepButton(this, "SpeedButton1", QStyle::SP_MediaSkipBackward, "Első fotók|Ugrás az első fotókra !");
  SpeedButton2 =
      stepButton(this, "SpeedButton2", QStyle::SP_MediaSeekBackward, "Előző fotók|Ugrás az előző fotókra !");
  SpeedButton3 = stepButton(this, "SpeedButton3", QStyle::SP_MediaSeekForward,
                            "Következő fotók|Ugrás a következő fotókra !");
  SpeedButton4 =
      stepButton(this, "SpeedButton4", QStyle::SP_MediaSkipForward, "Utolsó fotók|Ugrás az utolsó fotókra !");
  for (QToolButton *b : {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4}) header->addWidget(b);
  header->addStretch(1);

  Label21 = new QLabel(QStringLiteral("Fotók száma összesen"), this);
  Label21->setObjectName(QStringLiteral("Label21"));
  Label22 = namedLabel(QStringLiteral("Label22"), this, Qt::AlignCenter);
  Label21->setBuddy(Label22);
  Label23 = new QLabel(QStringLiteral("Megjelenítve"), this);
  Label23->setObjectName(QStringLiteral("Label23"));
  Label24 = namedLabel(QStringLiteral("Label24"), this, Qt::AlignCenter);
  Label23->setBuddy(Label24);
  // Each caption sits above its value and has it as its buddy; a stretch after each pair spreads
  // them over the header.
  for (const auto &[caption, value] : {std::pair{Label21, Label22}, std::pair{Label23, Label24}}) {
    auto *box = new QVBoxLayout;
    box->addWidget(caption);
    box->addWidget(value);
    header->addLayout(box);
    header->addStretch(1);
  }
  BitBtn1 = new QPushButton(QStringLiteral("Befejezés"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  header->addWidget(BitBtn1);
  layout->addLayout(header);

  // Four slots of one fixed width side by side, each with room for a two-line fish name and
  // trip key, so that the rows line up whatever a slot holds.
  constexpr int kSlotWidth = 185;
  auto *body = new QHBoxLayout;
  body->setSpacing(18);
  const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
  // Two line spacings of the form's font plus 4 pixels of slack.
  const int twoLines = 2 * fontMetrics().lineSpacing() + 4;
  for (int k = 0; k < 4; ++k) {
    const int n = k + 1;
    auto *slotBox = new QWidget(this);
    slotBox->setFixedWidth(kSlotWidth);
    auto *slot = new QVBoxLayout(slotBox);
    slot->setContentsMargins(0, 0, 0, 0);
    auto *image = new catchlog::ClickableImage(slotBox);
    image->setObjectName(QStringLiteral("Image%1").arg(n));
    image->setFixedSize(155, 155);
    image->setCenter(true);
    image->setCursor(Qt::PointingHandCursor);
    forms::setHint(image,
                   QStringLiteral("Klikk: Hal(ak)ról készült fotó behívása az alapértelmezett programba ! "
                                  "--- Jobb egérgomb: Horgászat adatainak megjelenítése !"));
    auto *menu = new QMenu(image);
    menu->setObjectName(QStringLiteral("PopupMenu%1").arg(n));
    auto *item = menu->addAction(QStringLiteral("Horgászat adatai"));
    item->setObjectName(QStringLiteral("Horgszatadatai%1").arg(n));
    forms::setHint(item, QStringLiteral("Horgászat adatainak megjelenítése !"));
    image->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(image, &QWidget::customContextMenuRequested, this,
            [image, menu](const QPoint &p) { menu->popup(image->mapToGlobal(p)); });
    // k is captured by value, so each slot's click and menu item pass their own index.
    connect(image, &catchlog::ClickableImage::clicked, this, [this, k] { ImageClick(k); });
    connect(item, &QAction::triggered, this, [this, k] { HorgszatadataiClick(k); });
    Image[k] = image;
    PopupMenu[k] = menu;
    Horgszatadatai[k] = item;

    // Label names step by 4: slot k = 2 gets Label3, Label7, Label11, Label15 and Label19.
    NameLabel[k] = namedLabel(QStringLiteral("Label%1").arg(n), slotBox, Qt::AlignHCenter | Qt::AlignTop);
    NameLabel[k]->setWordWrap(true);
    NameLabel[k]->setFixedHeight(twoLines);
    WeightLabel[k] = namedLabel(QStringLiteral("Label%1").arg(n + 4), slotBox, right);
    LengthLabel[k] = namedLabel(QStringLiteral("Label%1").arg(n + 8), slotBox, right);
    CountLabel[k] = namedLabel(QStringLiteral("Label%1").arg(n + 12), slotBox, right);
    TripLabel[k] =
        namedLabel(QStringLiteral("Label%1").arg(n + 16), slotBox, Qt::AlignHCenter | Qt::AlignTop);
    TripLabel[k]->setWordWrap(true);
    TripLabel[k]->setFixedHeight(twoLines);

    slot->addWidget(image, 0, Qt::AlignHCenter);
    slot->addWidget(NameLabel[k]);
    auto *values = new QGridLayout;
    values->setContentsMargins(12, 0, 12, 0);
    // Caption in column 0, value in column 1, one row each for weight, length and count.
    const std::pair<const char *, QLabel *> rows[] = {
        {"Súly:", WeightLabel[k]}, {"Hossz:", LengthLabel[k]}, {"Darab:", CountLabel[k]}};
    int r = 0;
    for (const auto &[text, value] : rows) {
      auto *c = new QLabel(QString::fromUtf8(text), slotBox);
      c->setBuddy(value);
      values->addWidget(c, r, 0);
      values->addWidget(value, r++, 1);
    }
    slot->addLayout(values);
    slot->addWidget(TripLabel[k]);
    slot->addStretch(1);
    body->addWidget(slotBox, 0, Qt::AlignTop);
  }
  layout->addLayout(body, 1);

  connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
  connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
  connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
  connect(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
}

TForm65::~TForm65() {
  // Clears the global only while it refers to this window, so destroying another instance leaves a
  // live one in place.
  if (Form65 == this) Form65 = nullptr;
}

// ---- the photo list -------------------------------------------------------------------------

void TForm65::detach() {
  storage::Table &photos = photoList();
  // The settings are saved only on the first detach; a second detach without restore between would
  // otherwise save the gallery's own filter as the one to bring back.
  if (!detached_) {
    savedMaster_ = photos.masterSource();
    savedMasterFields_ = photos.masterFields();
    savedFilter_ = photos.filter();
    savedFiltered_ = photos.filtered();
  }
  detached_ = true;
  // Filtering is off while the master link and filter change and comes back on with the photo
  // filter; if a step throws, restore runs (detached_ is already true) before the error goes on.
  try {
    photos.setFiltered(false);
    photos.setMasterSource(nullptr);
    photos.setFilter(kPhotoFilter);
    photos.setFiltered(true);
  } catch (...) {
    restore();
    throw;
  }
}

void TForm65::restore() {
  // Without a detach or without the data module nothing changes; detached_ drops first, so a throw
  // below leaves no second attempt.
  if (!detached_ || !DataModule2) return;
  detached_ = false;
  storage::Table &photos = photoList();
  photos.setFiltered(false);
  photos.setFilter(savedFilter_);
  photos.setMasterSource(savedMaster_, savedMasterFields_);
  photos.setFiltered(savedFiltered_);
}

// Read again at each step, so rows added or removed meanwhile are counted.
int TForm65::rowCount() {
  return photoList().recordCount();
}

// ---- showing and closing --------------------------------------------------------------------

void TForm65::FormShow() {
  // Each showing may report one unreadable thumbnail again.
  unreadableReported_ = false;
  forms::runGuarded(this, [this] {
    detach();
    // Detach comes first: the first page is computed from the photo-filtered row count.
    SpeedButton1Click();
  });
}

void TForm65::FormClose() {
  forms::runGuarded(this, [this] { restore(); });
}

void TForm65::BitBtn1Click() {
  forms::CloseFormClick(this);
}

// ---- pages ----------------------------------------------------------------------------------

void TForm65::SpeedButton1Click() {
  forms::runGuarded(this, [this] {
    // The pager keeps only the shown range; the row count comes fresh with each step.
    pager_.firstPage(rowCount());
    showPage();
  });
}

void TForm65::SpeedButton2Click() {
  forms::runGuarded(this, [this] {
    pager_.previousPage(rowCount());
    showPage();
  });
}

void TForm65::SpeedButton3Click() {
  forms::runGuarded(this, [this] {
    pager_.nextPage(rowCount());
    showPage();
  });
}

void TForm65::SpeedButton4Click() {
  forms::runGuarded(this, [this] {
    pager_.lastPage(rowCount());
    showPage();
  });
}

// The page the pager chose; the list's cursor rests on its last row afterwards. A thumbnail
// that cannot be read leaves its place empty, as a missing one does, and the page goes on:
// one damaged file must not keep the photos after it out of reach.
void TForm65::showPage() {
  storage::Table &photos = photoList();
  Label22->setText(QString::number(rowCount()));
  // No path of the previous page survives in a slot that this page leaves empty.
  photoPaths_.fill(QString());
  std::optional<photos::PictureError> unreadable;
  for (int k = 0; k < 4; ++k) {
    const int pos = pager_.slotPosition(k);
    if (pos == 0) {
      clearSlot(k);
      continue;
    }
    // Reaches list position pos from the first row: position 6 is the first row moved by 5.
    photos.first();
    photos.moveBy(pos - 1);
    try {
      showPhotoInSlot(k);
    } catch (const photos::PictureError &e) {
      // Only the first picture error of the page is kept; the remaining slots are still filled.
      if (!unreadable) unreadable = e;
    }
  }
  // Skipped for an empty list, where pageLast is 0 and there is no row to move to.
  if (pager_.pageLast() > 0) {
    photos.first();
    photos.moveBy(pager_.pageLast() - 1);
  }
  endStep();
  // Reported at most once per showing; later broken thumbnails stay silent until FormShow resets
  // the flag.
  if (unreadable && !unreadableReported_) {
    unreadableReported_ = true;
    forms::handleApplicationError(this, *unreadable);
  }
}

void TForm65::showPhotoInSlot(int slot) {
  storage::Table &photos = photoList();
  const auto field = [&photos](const char *name) { return photos.fieldByName(QString::fromLatin1(name)); };
  // Path and labels are set before the thumbnail loads, so a slot whose picture throws still shows
  // its fish data and keeps its path.
  photoPaths_[static_cast<std::size_t>(slot)] = field("FOTO").asString();
  NameLabel[slot]->setText(field("HAL").asString());
  WeightLabel[slot]->setText(storage::formatFloat(field("SULY").asFloat()));
  LengthLabel[slot]->setText(QString::number(field("HOSSZ").asInteger()));
  CountLabel[slot]->setText(QString::number(field("DARAB").asInteger()));
  TripLabel[slot]->setText(field("DATTOLIG").asString());
  // A missing or unreadable thumbnail clears the slot, so another fish's picture never stays
  // under these labels.
  catchlog::ShowCatchThumbnail(photos, catchlog::programFolder(), *Image[slot]);
}

void TForm65::clearSlot(int slot) {
  // An unused slot: no picture and "-" in all five labels.
  Image[slot]->clearPicture();
  for (QLabel *l : {NameLabel[slot], WeightLabel[slot], LengthLabel[slot], CountLabel[slot], TripLabel[slot]})
    l->setText(QStringLiteral("-"));
}

void TForm65::endStep() {
  Label24->setText(pager_.rangeText());
  const int rows = rowCount();
  // Back buttons need a page starting after position 1, forward ones a page ending before the last
  // row: with 10 rows, page 7-10 enables only the back pair.
  SpeedButton1->setEnabled(pager_.canGoBack());
  SpeedButton2->setEnabled(pager_.canGoBack());
  SpeedButton3->setEnabled(pager_.canGoForward(rows));
  SpeedButton4->setEnabled(pager_.canGoForward(rows));
}

// ---- slots ----------------------------------------------------------------------------------

void TForm65::ImageClick(int slot) {
  forms::runGuarded(this, [this, slot] {
    const QString &path = slotPhotoPath(slot);
    if (path.isEmpty()) {
      forms::showMessage(QStringLiteral("A fotó nem jeleníthető meg (nincs fotó) !!!"), kWarningCaption);
      return;
    }
    // A path that exists but is no regular file, such as a folder, gets the not-found message too.
    if (!QFileInfo(path).isFile()) {
      forms::showMessage(QStringLiteral("A fotó fájl nem található !!!"), kWarningCaption);
      return;
    }
    // Only a picture goes to the desktop's opener, never a program or another kind of file.
    if (catchlog::isOpenablePhotoFile(path))
      shell::launcher().openDocument(QFileInfo(path).canonicalFilePath());
  });
}

void TForm65::HorgszatadataiClick(int slot) {
  forms::runGuarded(this, [this, slot] {
    TDataModule2 &d = dm();
    // Looks the trip up in tbl_F by the DATTOLIG text shown under the photo.
    if (!dbctrls::findKeyReported(*d.tbl_F, QStringLiteral("DATTOLIG"), {TripLabel[slot]->text()},
                                  QStringLiteral("Horgászat adat keresés:"))) {
      forms::showMessage(QStringLiteral("Nem találhatók a horgászat adatai !!!"), kWarningCaption);
      return;
    }
    storage::Table &photos = photoList();
    // The photo list's record number, to put the cursor back after the browse.
    const int n = photos.recNo();
    // The catch browse shows the trip's own fish: the standard link is back meanwhile, and
    // the photo list comes back however the browse ends.
    restore();
    try {
      if (Form64) Form64->showModal();
    } catch (...) {
      // A failing browse still leaves the gallery detached again before the error goes on.
      detach();
      throw;
    }
    // As restore cleared detached_, this detach saves the restored link and filter afresh.
    detach();
    photos.first();
    // Row n is reached from the first row; n of 1 or less stays there. A different record number
    // afterwards, as when the list now has fewer rows, gives a warning.
    if (n > 1) photos.moveBy(n - 1);
    if (photos.recNo() != n)
      forms::showMessage(QStringLiteral("Eltérő a rekordmutató helye !!!"), kWarningCaption);
  });
}
