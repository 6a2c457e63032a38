#include "masterdata/place_modify_form.h"

#include "masterdata/map_area.h"
#include "masterdata/master_fields.h"
#include "masterdata/picture_slot.h"
#include "masterdata/place_coordinates_form.h"
#include "masterdata/place_forms.h"
#include "masterdata/place_rename_form.h"
#include "masterdata/scanner_form.h"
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
    : masterdata::MasterModifyForm(
          "Form13", QStringLiteral("Horgászhelyek adatainak módosítása:"), masterdata::PlaceTable(),
          QStringLiteral("Név módosítása|Horgászhely nevének módosítása !"),
          []() -> forms::TFormBase * { return Form14; }, parent),
      OpenPictureDialog1(forms::FileDialogKind::Open, masterdata::kPictureFilter) {
  setClientSize(masterdata::kPlaceClientSize);
}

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

void TForm13::buildFields(QWidget *panel) {
  using masterdata::bound;
  const QString source = masterTable().dataSource;
  const auto fields =
      masterdata::makePlaceEdits(panel, source, {&DBEdit1, &DBEdit2, &DBEdit3, &DBEdit4, &DBEdit5});
  // The name changes only through "N", the coordinates only through "G".
  for (dbctrls::DbEdit *e : {DBEdit1.get(), DBEdit4.get(), DBEdit5.get()}) e->setReadOnly(true);
  DBMemo1 = bound(new dbctrls::DbMemo(panel), "DBMemo1", source, "LEIR");
  DBMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  DBImage1 = bound(new dbctrls::DbImage(panel), "DBImage1", source, "FOTOA");
  DBImage2 = bound(new dbctrls::DbImage(panel), "DBImage2", source, "FOTOB");
  MapArea1 = new masterdata::MapArea(panel);
  connect(MapArea1, &masterdata::MapArea::linkClicked, this, [this] { Label5Click(); });
  masterdata::layOutPlace(panel, fields, DBMemo1, DBImage1, DBImage2, MapArea1);

  Image1 = masterdata::MakeWorkImage(this);
  const masterdata::PictureSlot::Shared shared{Image1, &OpenPictureDialog1};
  const QString empty = masterTable().emptyMessage;
  PictureSlot1 = new masterdata::PictureSlot(DBImage1, masterdata::PictureSlot::kSlot1, shared, empty);
  PictureSlot2 = new masterdata::PictureSlot(DBImage2, masterdata::PictureSlot::kSlot2, shared, empty);
  masterdata::OfferScanning(*PictureSlot1, 1);
  masterdata::OfferScanning(*PictureSlot2, 2);

  masterdata::resetMapOnMoves(*DBNavigator1, MapArea1);
}

void TForm13::Betltsfjlbl1Click() {
  PictureSlot1->LoadPictureFromFile();
}
void TForm13::Beolvassszkennerrl1Click() {
  PictureSlot1->ScanIntoPictureSlot();
}
void TForm13::rls1Click() {
  PictureSlot1->ClearPictureSlot();
}
void TForm13::MenuItem1Click() {
  PictureSlot2->LoadPictureFromFile();
}
void TForm13::MenuItem2Click() {
  PictureSlot2->ScanIntoPictureSlot();
}
void TForm13::MenuItem4Click() {
  PictureSlot2->ClearPictureSlot();
}

void TForm13::SpeedButton2Click() {
  // The dialog writes the record itself: a pending change goes first.
  if (!postPending()) return;
  if (Form15) forms::ShowFormModalClick(Form15);
}

void TForm13::Label5Click() {
  MapArea1->WriteMapPage(DBEdit3->text(), DBEdit4->text(), DBEdit5->text());
}

void TForm13::setEditable(bool on) {
  DBEdit2->setReadOnly(!on);
  DBEdit3->setReadOnly(!on);
  DBMemo1->setReadOnly(!on);
  DBImage1->setReadOnly(!on);
  DBImage2->setReadOnly(!on);
}

void TForm13::showRecord() {
  MapArea1->ResetMapView(true);
  PictureSlot1->showCentred();
  PictureSlot2->showCentred();
}

void TForm13::FormClose() {
  masterdata::DeleteMapPages();
}
