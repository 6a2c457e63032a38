#include "masterdata/habitat_modify_form.h"

#include "masterdata/habitat_forms.h"
#include "masterdata/habitat_rename_form.h"
#include "masterdata/master_fields.h"
#include "masterdata/picture_slot.h"
#include "masterdata/scanner_form.h"
#include "platform/dbctrls/db_controls.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/idioms.h"
#include "platform/forms/image_view.h"

TForm4 *Form4 = nullptr;

using forms::named;

TForm4::TForm4(QWidget *parent)
    : masterdata::MasterModifyForm(
          "Form4", QStringLiteral("Élőhely adatok módosítása:"), masterdata::HabitatTable(),
          QStringLiteral("Név módosítása|Élőhely nevének módosítása !"),
          []() -> forms::TFormBase * { return Form5; }, parent),
      OpenPictureDialog1(forms::FileDialogKind::Open, masterdata::kPictureFilter) {}

void TForm4::buildFields(QWidget *panel) {
  const QString source = masterTable().dataSource;
  DBEdit1 = named(new dbctrls::DbEdit(panel), "DBEdit1");
  DBEdit1->setDataSource(source);
  DBEdit1->setDataField(QStringLiteral("NEV"));
  // The name changes only through the rename dialog.
  DBEdit1->setReadOnly(true);
  forms::FocusNextOnEnter(DBEdit1);
  DBMemo1 = named(new dbctrls::DbMemo(panel), "DBMemo1");
  DBMemo1->setDataSource(source);
  DBMemo1->setDataField(QStringLiteral("LEIR"));
  DBMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  DBImage1 = named(new dbctrls::DbImage(panel), "DBImage1");
  DBImage1->setDataSource(source);
  DBImage1->setDataField(QStringLiteral("FOTO"));
  masterdata::layOutNameMemoPhoto(panel, DBEdit1, DBMemo1, DBImage1);

  Image1 = masterdata::MakeWorkImage(this);
  PictureSlot1 = new masterdata::PictureSlot(DBImage1, masterdata::PictureSlot::kSlot1,
                                             {Image1, &OpenPictureDialog1}, masterTable().emptyMessage);
  masterdata::OfferScanning(*PictureSlot1, 0);
}

void TForm4::Betltsfjlbl1Click() {
  PictureSlot1->LoadPictureFromFile();
}

void TForm4::Beolvassszkennerrl1Click() {
  PictureSlot1->ScanIntoPictureSlot();
}

void TForm4::rls1Click() {
  PictureSlot1->ClearPictureSlot();
}

void TForm4::setEditable(bool on) {
  DBMemo1->setReadOnly(!on);
  DBImage1->setReadOnly(!on);
}

void TForm4::showRecord() {
  PictureSlot1->showCentred();
}
