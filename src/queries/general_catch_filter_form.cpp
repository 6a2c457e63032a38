/*
 * Builds TForm92 entirely from parameters handed to the shared filter window: its five rows,
 * captions, data source, which captions take date or time values, the row writer and the hints.
 * Its own behaviour is the check before applying, which refuses while the main window's v_efilt is
 * set, and the global Form92 pointer, which the destructor clears.
 */
#include "queries/general_catch_filter_form.h"

#include "catchlog/catch_browse_form.h"
#include "datastore/main_fields.h"
#include "platform/forms/messages.h"
#include "queries/general_catch_filter.h"

TForm92 *Form92 = nullptr;

const QString TForm92::kOtherFilterOn = QStringLiteral(
    "Fogás eredmények egyéb adatok alapján történő szűrése már be van kapcsolva !!! "
    "Előbb kapcsolja ezt ki !!!");

namespace {

// The other-criteria filter narrows the catch log to its marks; a new text would undo that
// while the marks and v_efilt stay.
bool otherFilterRefused() {
  const datastore::MainWindowFields *f = datastore::mainWindowFields();
  // With no main window fields, or v_efilt off, nothing is refused.
  if (!f || !f->v_efilt) return false;
  forms::showMessage(TForm92::kOtherFilterOn, QString());
  return true;
}

dbctrls::FilterWindowParams windowParams() {
  dbctrls::FilterWindowParams p;
  p.objectName = QStringLiteral("Form92");
  p.windowTitle = QStringLiteral("Fogás eredmény (horgászat) adatok szűrése /általános/:");
  p.rows = 5;
  p.fields = queries::generalCatchFilterFields();
  p.dataSource = QStringLiteral("dsr_F");
  // Form64 is read each time the lambda runs, so a browse window created or destroyed later is
  // seen.
  p.countWindows = {[]() -> QWidget * { return Form64; }};
  p.rowWriter = &queries::generalCatchFilterRow;
  p.kindFields = {{QStringLiteral("Dátum"), dbctrls::ValueKind::Date},
                  {QStringLiteral("Időpont - tól"), dbctrls::ValueKind::Time},
                  {QStringLiteral("Időpont - ig"), dbctrls::ValueKind::Time}};
  p.rebuildOnEnter = false;
  // The window goes on only when this returns true; the refusal has already shown its message.
  p.beforeApply = [] { return !otherFilterRefused(); };
  p.applyHint = QStringLiteral("Szűrés|Megadott szűrési feltétel beállítása !");
  p.resetHint = QStringLiteral("Alaphelyzet|Szűrési beállítások elvetése !");
  p.closeHint = QStringLiteral("Befejezés !");
  return p;
}

}  // namespace

TForm92::TForm92(QWidget *parent) : dbctrls::FilterWindow(windowParams(), parent) {}

TForm92::~TForm92() {
  // Cleared only if it still points here, so a newer instance stays registered.
  if (Form92 == this) Form92 = nullptr;
}

void TForm92::ComboBox1Exit() {
  // Leaving a row control runs the same step the base window runs on entering one.
  ComboBox1Enter();
}
