/*
 * The fishing-place modify window: data-aware edits on the place table, of which the name and both
 * coordinates stay read-only. The name changes through the rename dialog the constructor hands to
 * the modify pattern. The coordinates change through "G" and the coordinates dialog. setEditable
 * switches only the other fields and the pictures.
 */
#include "masterdata/place_modify_form.h"

#include "masterdata/map_area.h"
#include "masterdata/master_fields.h"
#include "masterdata/picture_slot.h"
#include "masterdata/place_coordinates_form.h"
#include "masterdata/place_forms.h"
#include "masterdata/place_rename_form.h"
#include "platform/dbctrls/db_controls.h"
#include "platform/dbctrls/db_navigator.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/hints.h"
#include "platform/forms/idioms.h"
#include "platform/forms/image_view.h"

#include <QHBoxLayout>
#include <QToolButton>

TForm13 *Form13 = nullptr;

using forms::named;

TForm13::TForm13(QWidget *parent)
    : PlaceForm(
          "Form13", QStringLiteral("Horgászhelyek adatainak módosítása:"),
          QStringLiteral("Név módosítása|Horgászhely nevének módosítása !"),
          []() -> forms::TFormBase * { return Form14; }, parent) {}

void TForm13::addTopButtons(QHBoxLayout *top) {
  SpeedButton2 = named(new QToolButton(this), "SpeedButton2");
  SpeedButton2->setText(QStringLiteral("G"));
  QFont bold = SpeedButton2->font();
  bold.setBold(true);
  SpeedButton2->setFont(bold);
  forms::setHint(SpeedButton2,
                 QStringLiteral("GPS koordináták módosítása|Horgászhely GPS koordinátáinak módosítása !"));
  connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
  top->addWidget(SpeedButton2);
}

TForm13::PlaceInputs TForm13::makePlaceFields(QWidget *panel) {
  const QString source = masterTable().dataSource;
  PlaceInputs in;
  in.edits = masterdata::makePlaceEdits(panel, source, {&DBEdit1, &DBEdit2, &DBEdit3, &DBEdit4, &DBEdit5});
  // The name changes only through "N", the coordinates only through "G".
  for (dbctrls::DbEdit *e : {DBEdit1.get(), DBEdit4.get(), DBEdit5.get()}) e->setReadOnly(true);
  DBMemo1 = masterdata::bound(new dbctrls::DbMemo(panel), "DBMemo1", source, "LEIR");
  DBMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  in.memo = DBMemo1;
  return in;
}

void TForm13::SpeedButton2Click() {
  // The dialog writes the record itself: a pending change goes first.
  if (!postPending()) return;
  // With no coordinates dialog created, the click does nothing.
  if (Form15) forms::ShowFormModalClick(Form15);
}

void TForm13::setEditable(bool on) {
  // DBEdit1, DBEdit4 and DBEdit5 stay read-only in both states.
  DBEdit2->setReadOnly(!on);
  DBEdit3->setReadOnly(!on);
  DBMemo1->setReadOnly(!on);
  DBImage1->setReadOnly(!on);
  DBImage2->setReadOnly(!on);
}

void TForm13::showRecord() {
  MapArea1->ResetMapView(true);
  // Both slots go back to the centred view for the new record.
  PictureSlot1->showCentred();
  PictureSlot2->showCentred();
}
