#include "masterdata/habitat_add_form.h"

#include "masterdata/habitat_forms.h"
#include "masterdata/master_fields.h"
#include "masterdata/picture_slot.h"
#include "masterdata/scanner_form.h"
#include "platform/dbctrls/db_controls.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/idioms.h"
#include "platform/forms/image_view.h"
#include "platform/storage/table.h"

#include <QLineEdit>
#include <QPlainTextEdit>

TForm3 *Form3 = nullptr;

using forms::named;

TForm3::TForm3(QWidget *parent)
    : masterdata::MasterAddForm("Form3", QStringLiteral("Élőhely adatok felvétele:"),
                                masterdata::HabitatTable(),
                                {masterdata::kHabitatEmptyName, QStringLiteral("Élőhely adatok keresése:"),
                                 QStringLiteral("Már szerepel ilyen nevű élőhely az adatbázisban !!!")},
                                parent),
      OpenPictureDialog1(forms::FileDialogKind::Open, masterdata::kPictureFilter) {}

void TForm3::buildFields(QWidget *panel) {
  Edit1 = named(new QLineEdit(panel), "Edit1");
  Edit1->setMaxLength(25);
  // The required field stands out.
  QPalette highlighted = Edit1->palette();
  highlighted.setColor(QPalette::Base, QColor(255, 255, 225));
  Edit1->setPalette(highlighted);
  forms::FocusNextOnEnter(Edit1);
  Memo1 = named(new QPlainTextEdit(panel), "Memo1");
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  DBImage1 = named(new dbctrls::DbImage(panel), "DBImage1");
  masterdata::layOutNameMemoPhoto(panel, Edit1, Memo1, DBImage1);

  Image1 = masterdata::MakeWorkImage(this);
  PictureSlot1 =
      new masterdata::PictureSlot(DBImage1, masterdata::PictureSlot::kSlot1, {Image1, &OpenPictureDialog1},
                                  masterdata::HabitatTable().emptyMessage);
  masterdata::OfferScanning(*PictureSlot1, 0);
}

void TForm3::Betltsfjlbl1Click() {
  PictureSlot1->LoadPictureFromFile();
}

void TForm3::Beolvassszkennerrl1Click() {
  PictureSlot1->ScanIntoPictureSlot();
}

void TForm3::rls1Click() {
  PictureSlot1->ClearPictureSlot();
}

QString TForm3::typedName() const {
  return Edit1->text();
}

void TForm3::clearInputs(bool fullReset) {
  Edit1->clear();
  Memo1->clear();
  PictureSlot1->clear();
  if (fullReset) PictureSlot1->showCentred();
}

void TForm3::writeRecord(storage::Table &t) {
  t.fieldByName(QStringLiteral("LEIR")).setAsString(masterdata::MemoLinesText(Memo1->toPlainText()));
  // An empty slot leaves the field empty.
  const QImage &picture = PictureSlot1->picture();
  if (!picture.isNull()) t.fieldByName(QStringLiteral("FOTO")).setAsImage(picture);
}
