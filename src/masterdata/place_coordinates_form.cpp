/*
 * Edits the latitude and longitude of the place table's current row. Showing the dialog keeps that
 * row's two texts and puts them in the entries. "Elvet" puts the kept texts back, "Beállít" checks
 * both entries and writes them into the row, and "Befejezés" closes. The row is written directly,
 * so the modify window's map is blanked before each write, and a failed write cancels the row's
 * edit state before the error goes on.
 */
#include "masterdata/place_coordinates_form.h"

#include "masterdata/map_area.h"
#include "masterdata/master_forms.h"
#include "masterdata/place_forms.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/hints.h"
#include "platform/forms/idioms.h"
#include "platform/forms/messages.h"
#include "platform/storage/table.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TForm15 *Form15 = nullptr;

using forms::named;

namespace {

// Column names come from the shared place field table, so this dialog and the place windows name
// the same columns.
const QString kLatitudeField =
    QString::fromLatin1(masterdata::kPlaceFields[masterdata::kLatitudeField].field);
const QString kLongitudeField =
    QString::fromLatin1(masterdata::kPlaceFields[masterdata::kLongitudeField].field);

// Null both when the data module has no table and when the table is closed; each caller then does
// nothing.
storage::Table *places() {
  storage::Table *t = masterdata::placeTable().table();
  return t && t->isActive() ? t : nullptr;
}

}  // namespace

TForm15::TForm15(QWidget *parent) : forms::TFormBase(parent) {
  setObjectName(QStringLiteral("Form15"));
  setWindowTitle(QStringLiteral("Horgászhely GPS koordinátáinak módosítása:"));
  resize(401, 145);
}

void TForm15::buildControls() {
  auto *layout = new QVBoxLayout(this);
  auto *grid = new QGridLayout;
  // Each row ties an entry to its object name and its place field. The field gives the caption and
  // the maximum length, so these entries take at most as many characters as the place windows'
  // coordinate edits (10).
  const struct {
    forms::Lazy<QLineEdit> *edit;
    const char *name;
    int field;
  } rows[] = {{.edit = &Edit1, .name = "Edit1", .field = masterdata::kLatitudeField},
              {.edit = &Edit2, .name = "Edit2", .field = masterdata::kLongitudeField}};
  int row = 0;
  for (const auto &r : rows) {
    const masterdata::PlaceField &f = masterdata::kPlaceFields[r.field];
    auto *e = named(new QLineEdit(this), r.name);
    e->setMaxLength(f.length);
    forms::FocusNextOnEnter(e);
    *r.edit = e;
    grid->addWidget(forms::caption(QString::fromUtf8(f.caption), e, this), row, 0);
    grid->addWidget(e, row++, 1);
  }
  grid->setColumnStretch(1, 1);
  layout->addLayout(grid);

  auto *buttons = new QHBoxLayout;
  BitBtn2 = named(new QPushButton(QStringLiteral("Beállít"), this), "BitBtn2");
  BitBtn3 = named(new QPushButton(QStringLiteral("Elvet"), this), "BitBtn3");
  BitBtn1 = named(new QPushButton(QStringLiteral("Befejezés"), this), "BitBtn1");
  forms::setHint(BitBtn1, QStringLiteral("Befejezés !"));
  buttons->addWidget(BitBtn2);
  buttons->addWidget(BitBtn3);
  buttons->addStretch(1);
  buttons->addWidget(BitBtn1);
  layout->addLayout(buttons);
  layout->addStretch(1);

  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
}

void TForm15::FormShow() {
  forms::runGuarded(this, [this] {
    storage::Table *t = places();
    const bool record = t && !t->isEmpty();
    // Without a table, or on an empty table, both kept texts are empty, so the entries show blank.
    keptLatitude_ = record ? t->fieldByName(kLatitudeField).asString() : QString();
    keptLongitude_ = record ? t->fieldByName(kLongitudeField).asString() : QString();
    // Fills the entries from the kept texts, the same step "Elvet" takes.
    BitBtn3Click();
  });
}

void TForm15::BitBtn1Click() {
  forms::CloseFormClick(this);
}

void TForm15::BitBtn3Click() {
  Edit1->setText(keptLatitude_);
  Edit2->setText(keptLongitude_);
}

void TForm15::BitBtn2Click() {
  forms::runGuarded(this, [this] {
    using masterdata::Coordinate;
    const QString latitude = Edit1->text();
    const QString longitude = Edit2->text();
    // A failing check on either text stops before the table is touched.
    if (!masterdata::CheckGpsText(latitude, Coordinate::Latitude) ||
        !masterdata::CheckGpsText(longitude, Coordinate::Longitude))
      return;
    storage::Table *t = places();
    if (!t) return;
    // An edit of an empty table would insert a nameless place.
    if (t->isEmpty()) {
      forms::showMessage(masterdata::placeTable().emptyMessage, masterdata::kWarningCaption);
      return;
    }
    forms::HourglassCursor hourglass;
    // Blanked before the write, since that map may show the coordinates being replaced.
    masterdata::blankModifyFormMap();
    t->edit();
    try {
      // As typed; empty texts remove the coordinates.
      t->fieldByName(kLatitudeField).setAsString(latitude);
      t->fieldByName(kLongitudeField).setAsString(longitude);
      t->post();
    } catch (...) {
      // If a setter or the post throws while the row is still in edit state, the edit is cancelled
      // so the table is not left half changed. The exception is then rethrown to runGuarded.
      if (t->state() == storage::DataSetState::Edit) t->cancel();
      throw;
    }
  });
}
