/*
 * Is the add window for fishing places, built on PlaceForm with its own messages. makePlaceFields
 * creates five entries and a memo; the latitude and longitude entries are checked whenever the
 * focus leaves them. A new record passes the name, then both coordinates, then the base checks. It
 * is stored under an hourglass cursor, after which the map pages are deleted. writeRecord copies
 * the entries, the memo and any non-empty pictures into the table's fields.
 */
#include "masterdata/place_add_form.h"

#include "masterdata/map_area.h"
#include "masterdata/master_fields.h"
#include "masterdata/picture_slot.h"
#include "masterdata/place_forms.h"
#include "platform/dbctrls/db_controls.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/idioms.h"
#include "platform/forms/image_view.h"
#include "platform/storage/table.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

TForm12 *Form12 = nullptr;

using forms::named;
using masterdata::Coordinate;

TForm12::TForm12(QWidget *parent)
    : PlaceForm("Form12", QStringLiteral("Horgászhely adatainak felvétele:"),
                masterdata::MasterAddForm::Texts{
                    .emptyName = QStringLiteral("A horgászhely nevének megadása kötelező !!!"),
                    .searchCaption = QStringLiteral("Horgászhely adatok keresése:"),
                    .nameExists = QStringLiteral("Már szerepel ilyen nevű horgászhely az adatbázisban !!!")},
                parent) {}

TForm12::PlaceInputs TForm12::makePlaceFields(QWidget *panel) {
  // The array holds five entries, so kPlaceFieldCount must not exceed five.
  forms::Lazy<QLineEdit> *edits[] = {&Edit1, &Edit2, &Edit3, &Edit4, &Edit5};
  PlaceInputs in;
  for (int i = 0; i < masterdata::kPlaceFieldCount; ++i) {
    auto *e = new QLineEdit(panel);
    e->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
    e->setMaxLength(masterdata::kPlaceFields[i].length);
    forms::FocusNextOnEnter(e);
    *edits[i] = e;
    in.edits[i] = e;
  }
  // Edit1 holds the name: it is the one marked required and the one typedName reads.
  masterdata::markRequired(Edit1);
  // Focus-out of the two coordinate entries is caught by this window's eventFilter.
  Edit4->installEventFilter(this);
  Edit5->installEventFilter(this);
  Memo1 = named(new QPlainTextEdit(panel), "Memo1");
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  in.memo = Memo1;
  return in;
}

void TForm12::Edit4Exit() {
  masterdata::CheckGpsText(Edit4->text(), Coordinate::Latitude);
}

void TForm12::Edit5Exit() {
  masterdata::CheckGpsText(Edit5->text(), Coordinate::Longitude);
}

bool TForm12::eventFilter(QObject *watched, QEvent *e) {
  // Leaving the entry, not the window losing the focus (to its own message box, say).
  if (e->type() == QEvent::FocusOut) {
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(e)->reason();
    // Focus lost to a popup or to another window, such as this window's own message box, does not
    // count as leaving the entry.
    if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
      if (watched == Edit4.get()) forms::runGuarded(this, [this] { Edit4Exit(); });
      if (watched == Edit5.get()) forms::runGuarded(this, [this] { Edit5Exit(); });
    }
  }
  // Events are always passed on, never consumed.
  return MasterAddForm::eventFilter(watched, e);
}

QString TForm12::typedName() const {
  return Edit1->text();
}

void TForm12::clearInputs(bool fullReset) {
  MapArea1->ResetMapView(true);
  for (QLineEdit *e : {Edit1.get(), Edit2.get(), Edit3.get(), Edit4.get(), Edit5.get()}) e->clear();
  Memo1->clear();
  // Unbound slots are emptied; a full reset also returns both to centred, unstretched display.
  for (masterdata::PictureSlot *slot : {PictureSlot1.get(), PictureSlot2.get()}) {
    slot->clear();
    if (fullReset) slot->showCentred();
  }
}

bool TForm12::checkNewRecord(const QString &name) {
  // The name's emptiness first, then the coordinates, then whether the name is stored.
  if (name.trimmed().isEmpty()) return MasterAddForm::checkNewRecord(name);
  return masterdata::CheckGpsText(Edit4->text(), Coordinate::Latitude) &&
         masterdata::CheckGpsText(Edit5->text(), Coordinate::Longitude) &&
         MasterAddForm::checkNewRecord(name);
}

bool TForm12::storeNewRecord(storage::Table &t, const QString &name) {
  {
    // The hourglass is scoped so it ends before the map pages are deleted; if the base store
    // fails, false is returned and the pages are kept.
    forms::HourglassCursor hourglass;
    if (!MasterAddForm::storeNewRecord(t, name)) return false;
  }
  masterdata::DeleteMapPages();
  return true;
}

void TForm12::writeRecord(storage::Table &t) {
  // The texts as typed, not trimmed.
  QLineEdit *edits[] = {Edit2, Edit3, Edit4, Edit5};
  // Starts at 1 because index 0 is Edit1's name field; edits[i - 1] maps Edit2 to Edit5 onto
  // fields 1 to 4.
  for (int i = 1; i < masterdata::kPlaceFieldCount; ++i)
    t.fieldByName(QString::fromLatin1(masterdata::kPlaceFields[i].field)).setAsString(edits[i - 1]->text());
  t.fieldByName(QStringLiteral("LEIR")).setAsString(masterdata::memoLinesText(Memo1->toPlainText()));
  // An empty slot leaves its field empty.
  const struct {
    masterdata::PictureSlot *slot;
    const char *field;
  } pictures[] = {{.slot = PictureSlot1, .field = "FOTOA"}, {.slot = PictureSlot2, .field = "FOTOB"}};
  // A null picture leaves its field untouched.
  for (const auto &p : pictures)
    if (!p.slot->picture().isNull())
      t.fieldByName(QString::fromLatin1(p.field)).setAsImage(p.slot->picture());
}
