#include "masterdata/place_add_form.h"

#include "masterdata/map_area.h"
#include "masterdata/picture_slot.h"
#include "masterdata/place_forms.h"
#include "masterdata/scanner_form.h"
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
    : masterdata::MasterAddForm("Form12", QStringLiteral("Horgászhely adatainak felvétele:"),
                                masterdata::PlaceTable(),
                                {QStringLiteral("A horgászhely nevének megadása kötelező !!!"),
                                 QStringLiteral("Horgászhely adatok keresése:"),
                                 QStringLiteral("Már szerepel ilyen nevű horgászhely az adatbázisban !!!")},
                                parent),
      OpenPictureDialog1(forms::FileDialogKind::Open, masterdata::kPictureFilter) {
  setClientSize(masterdata::kPlaceClientSize);
}

void TForm12::buildFields(QWidget *panel) {
  forms::Lazy<QLineEdit> *edits[] = {&Edit1, &Edit2, &Edit3, &Edit4, &Edit5};
  std::array<QWidget *, masterdata::kPlaceFieldCount> fields{};
  for (int i = 0; i < masterdata::kPlaceFieldCount; ++i) {
    auto *e = new QLineEdit(panel);
    e->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
    e->setMaxLength(masterdata::kPlaceFields[i].length);
    forms::FocusNextOnEnter(e);
    *edits[i] = e;
    fields[i] = e;
  }
  // The required field stands out.
  QPalette highlighted = Edit1->palette();
  highlighted.setColor(QPalette::Base, QColor(255, 255, 225));
  Edit1->setPalette(highlighted);
  Edit4->installEventFilter(this);
  Edit5->installEventFilter(this);
  Memo1 = named(new QPlainTextEdit(panel), "Memo1");
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  DBImage1 = named(new dbctrls::DbImage(panel), "DBImage1");
  DBImage2 = named(new dbctrls::DbImage(panel), "DBImage2");
  MapArea1 = new masterdata::MapArea(panel);
  connect(MapArea1, &masterdata::MapArea::linkClicked, this, [this] { Label5Click(); });
  masterdata::layOutPlace(panel, fields, Memo1, DBImage1, DBImage2, MapArea1);

  Image1 = masterdata::MakeWorkImage(this);
  const masterdata::PictureSlot::Shared shared{Image1, &OpenPictureDialog1};
  const QString empty = masterTable().emptyMessage;
  PictureSlot1 = new masterdata::PictureSlot(DBImage1, masterdata::PictureSlot::kSlot1, shared, empty);
  PictureSlot2 = new masterdata::PictureSlot(DBImage2, masterdata::PictureSlot::kSlot2, shared, empty);
  masterdata::OfferScanning(*PictureSlot1, 1);
  masterdata::OfferScanning(*PictureSlot2, 2);
}

void TForm12::Betltsfjlbl1Click() {
  PictureSlot1->LoadPictureFromFile();
}
void TForm12::Beolvassszkennerrl1Click() {
  PictureSlot1->ScanIntoPictureSlot();
}
void TForm12::rls1Click() {
  PictureSlot1->ClearPictureSlot();
}
void TForm12::MenuItem1Click() {
  PictureSlot2->LoadPictureFromFile();
}
void TForm12::MenuItem2Click() {
  PictureSlot2->ScanIntoPictureSlot();
}
void TForm12::MenuItem4Click() {
  PictureSlot2->ClearPictureSlot();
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
    if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
      if (watched == Edit4.get()) forms::RunGuarded(this, [this] { Edit4Exit(); });
      if (watched == Edit5.get()) forms::RunGuarded(this, [this] { Edit5Exit(); });
    }
  }
  return MasterAddForm::eventFilter(watched, e);
}

void TForm12::Label5Click() {
  MapArea1->WriteMapPage(Edit3->text(), Edit4->text(), Edit5->text());
}

QString TForm12::typedName() const {
  return Edit1->text();
}

void TForm12::clearInputs(bool fullReset) {
  MapArea1->ResetMapView(true);
  for (QLineEdit *e : {Edit1.get(), Edit2.get(), Edit3.get(), Edit4.get(), Edit5.get()}) e->clear();
  Memo1->clear();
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
    forms::HourglassCursor hourglass;
    if (!MasterAddForm::storeNewRecord(t, name)) return false;
  }
  masterdata::DeleteMapPages();
  return true;
}

void TForm12::writeRecord(storage::Table &t) {
  // The texts as typed, not trimmed.
  QLineEdit *edits[] = {Edit2, Edit3, Edit4, Edit5};
  for (int i = 1; i < masterdata::kPlaceFieldCount; ++i)
    t.fieldByName(QString::fromLatin1(masterdata::kPlaceFields[i].field)).setAsString(edits[i - 1]->text());
  t.fieldByName(QStringLiteral("LEIR")).setAsString(masterdata::MemoLinesText(Memo1->toPlainText()));
  // An empty slot leaves its field empty.
  const struct {
    masterdata::PictureSlot *slot;
    const char *field;
  } pictures[] = {{PictureSlot1, "FOTOA"}, {PictureSlot2, "FOTOB"}};
  for (const auto &p : pictures)
    if (!p.slot->picture().isNull())
      t.fieldByName(QString::fromLatin1(p.field)).setAsImage(p.slot->picture());
}

void TForm12::FormClose() {
  masterdata::DeleteMapPages();
}
