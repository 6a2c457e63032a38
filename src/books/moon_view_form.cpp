/*
 * Shows one day of the moon table: its date, the phase in words, and a picture of the moon's lit
 * part taken from a second table. Below them stand a note on how the table was computed and a
 * clickable source address. FormShow reads PHASE, NOV and DAT from the current record of
 * tbl_T_Holdf, and findMoonPicture then moves tbl_T_Holdfk to the matching record. DBImage1 is
 * bound to KEP of dsr_T_Holdfk, so it shows whatever record that move leaves current. The address
 * is a plain label, made clickable by this form's event filter.
 */
#include "books/moon_view_form.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QUrl>
#include <QVBoxLayout>

#include "catchlog/catch_rules.h"
#include "datastore/data_module.h"
#include "platform/dbctrls/table_idioms.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/hints.h"
#include "platform/forms/messages.h"
#include "platform/shell/seams.h"
#include "platform/storage/storage_error.h"
#include "platform/storage/table.h"

TForm140 *Form140 = nullptr;

namespace books {

namespace {
const QString kPictureSearchCaption = QStringLiteral("Holdfázis keresése:");
}

// Returns true when the picture table stands on the day's picture. At 0 or 100, the lookup is by
// PHASE alone through findKeyReported: phase 100 finds the same picture whether waxing or not. Any
// other phase needs both PHASE and NOV; 50 and waxing, for example, locates PHASE=50, NOV=true. A
// StorageError in either branch is shown under the search caption and gives false. A failed locate
// gives false with no message here, and the caller shows its own.
bool findMoonPicture(storage::Table &pictures, int phase, bool waxing) {
  const QString phaseField = QStringLiteral("PHASE");
  // Full and new moon have one picture whatever the direction.
  if (phase == 0 || phase == 100) {
    try {
      pictures.first();
    } catch (const storage::StorageError &) {
      forms::showMessage(QStringLiteral("Hiba történt !!!"), kPictureSearchCaption);
      return false;
    }
    return dbctrls::findKeyReported(pictures, phaseField, {phase}, kPictureSearchCaption);
  }
  try {
    pictures.first();
    return pictures.locate({phaseField, QStringLiteral("NOV")}, {phase, waxing});
  } catch (const storage::StorageError &) {
    forms::showMessage(QStringLiteral("Hiba történt !!!"), kPictureSearchCaption);
    return false;
  }
}

}  // namespace books

TForm140::TForm140(QWidget *parent) : forms::TFormBase(parent) {
  setObjectName(QStringLiteral("Form140"));
  setWindowTitle(QStringLiteral("Holdfázis adatok:"));
}

void TForm140::buildControls() {
  using forms::named;
  auto *layout = new QVBoxLayout(this);
  layout->setSpacing(10);

  auto *values = new QGridLayout;
  values->setHorizontalSpacing(16);
  layout->addLayout(values);
  auto bold = [](QLabel *l) {
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
  };
  Label1 = named(new QLabel(QStringLiteral("Dátum"), this), "Label1");
  Label2 = bold(named(new QLabel(this), "Label2"));
  Label3 = named(new QLabel(QStringLiteral("Holdfázis"), this), "Label3");
  Label4 = bold(named(new QLabel(this), "Label4"));
  // The read-only values are their captions' companions for screen readers.
  Label2->setAccessibleName(QStringLiteral("Dátum"));
  Label4->setAccessibleName(QStringLiteral("Holdfázis"));
  values->addWidget(Label1, 0, 0);
  values->addWidget(Label2, 1, 0);
  values->addWidget(Label3, 2, 0);
  values->addWidget(Label4, 3, 0);

  DBImage1 = named(new dbctrls::DbImage(this), "DBImage1");
  DBImage1->setFixedSize(105, 105);
  DBImage1->setCenter(true);
  DBImage1->setReadOnly(true);
  DBImage1->setDataSource(QStringLiteral("dsr_T_Holdfk"));
  DBImage1->setDataField(QStringLiteral("KEP"));
  DBImage1->setAccessibleName(QStringLiteral("A Hold megvilágítottsága"));
  // The image spans all four label rows in the second column. Column 0 takes the stretch, so the
  // labels get the spare width and the picture stays at the right.
  values->addWidget(DBImage1, 0, 1, 4, 1, Qt::AlignRight | Qt::AlignVCenter);
  values->setColumnStretch(0, 1);

  auto *line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  layout->addWidget(line);

  Label5 = named(new QLabel(QStringLiteral("A holdfázis az adott dátum 0 óra 00 percére vonatkoztatva lett "
                                           "kiszámítva Magyarország területére."),
                            this),
                 "Label5");
  Label5->setWordWrap(true);
  layout->addWidget(Label5);
  Label6 = named(new QLabel(QStringLiteral("A holdfázis táblát az adatbázis készítésekor a libnova "
                                           "csillagászati programkönyvtár számította ki:"),
                            this),
                 "Label6");
  Label6->setWordWrap(true);
  layout->addWidget(Label6);
  // The label's text and the address opened in Label7Click come from the same constant, so what is
  // shown is what opens.
  Label7 = named(new QLabel(QString::fromLatin1(books::kMoonSourceAddress), this), "Label7");
  Label7->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
  Label7->setCursor(Qt::PointingHandCursor);
  forms::setHint(Label7, QStringLiteral("Cím behívása Internet programba !"));
  // The filter lets a click on this label reach Label7Click.
  Label7->installEventFilter(this);
  layout->addWidget(Label7, 0, Qt::AlignLeft);
  layout->addStretch();

  // With the width fixed, the wrapping labels Label5 and Label6 break lines at this width and take
  // the height they need.
  setFixedWidth(380);
}

void TForm140::FormShow() {
  forms::runGuarded(this, [this] {
    // Made visible first, because a show whose picture lookup failed left it hidden.
    DBImage1->setVisible(true);
    storage::Table &day = *DataModule2->tbl_T_Holdf;
    const int phase = int(day.fieldByName(QStringLiteral("PHASE")).asInteger());
    const bool waxing = day.fieldByName(QStringLiteral("NOV")).asBoolean();
    Label2->setText(day.fieldByName(QStringLiteral("DAT")).asString());
    Label4->setText(catchlog::MoonPhaseText(phase, waxing));
    // On a failed lookup the image is hidden, so the picture table's current record, wherever the
    // lookup left it, is not shown as this day's moon.
    if (!books::findMoonPicture(*DataModule2->tbl_T_Holdfk, phase, waxing)) {
      forms::showMessage(QStringLiteral("A Hold megvilágítottsági képe nem jeleníthető meg !!!"),
                         QStringLiteral("Figyelem:"));
      DBImage1->setVisible(false);
    }
  });
}

// Opened as a web address by the desktop's browser, never as a file.
void TForm140::Label7Click() {
  shell::launcher().openUrl(QUrl(QString::fromLatin1(books::kMoonSourceAddress)));
}

bool TForm140::eventFilter(QObject *watched, QEvent *e) {
  // Only a left-button release on Label7 opens the address, and returning true consumes it. Any
  // other event goes on to the base class.
  if (watched == Label7 && e->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton) {
    Label7Click();
    return true;
  }
  return forms::TFormBase::eventFilter(watched, e);
}
