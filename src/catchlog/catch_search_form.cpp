#include "catchlog/catch_search_form.h"

#include "catchlog/catch_browse_form.h"
#include "catchlog/catch_rules.h"
#include "platform/forms/date_picker.h"

TForm56 *Form56 = nullptr;

namespace {

dbctrls::SearchWindowParams catchSearchParams() {
  dbctrls::SearchWindowParams p;
  p.objectName = QStringLiteral("Form56");
  p.windowTitle = QStringLiteral("Fogás eredmény adatok keresése:");
  p.dataSource = QStringLiteral("dsr_F");
  p.indexName = QStringLiteral("DATTOLIG");
  p.errorCaption = QStringLiteral("Horgászat adat keresés:");
  p.keyLabel = QStringLiteral("Dátum:");
  p.maxLength = 26;  // a trip key
  p.fieldHint = QStringLiteral("Keresendő fogás dátumának és idelyének megadása !");
  p.gridHint =
      QStringLiteral("Dupla klikk: Fogás adatok megtekintése|Dupla klikk: Fogás adatok megtekintése !");
  p.columns = {{QStringLiteral("DATTOLIG"), QStringLiteral("Dátum - K. időp - Z. időp."), 190},
               {QStringLiteral("HHELY"), QStringLiteral("Horgász hely"), 150},
               {QStringLiteral("IDOJAR"), QStringLiteral("Időjárás"), 100},
               {QStringLiteral("VIZALL"), QStringLiteral("Vízállás"), 80},
               {QStringLiteral("VIZHOM"), QStringLiteral("Vízhőmérséklet"), 90},
               {QStringLiteral("HOLDF"), QStringLiteral("Holdfázis"), 110},
               {QStringLiteral("SZELIR"), QStringLiteral("Szélirány"), 80},
               {QStringLiteral("SZELERO"), QStringLiteral("Szélerősség"), 80},
               {QStringLiteral("HTORTENT"), QStringLiteral("H. történt"), 80},
               {QStringLiteral("EGYEB"), QStringLiteral("Egyéb"), 100},
               {QStringLiteral("ELL"), QStringLiteral("Ell. / Halőr volt"), 90}};
  p.viewForm = []() -> forms::TFormBase * { return Form64; };
  // The key starts with the stored date and the start time as the entry stores them:
  // "2024.5.12 9:30" typed finds 2024.05.12 - 09:30.
  p.searchKey = &catchlog::tripSearchKey;
  // A text that gives no date or no time finds no trip: it says so, and the trip shown stays.
  p.searchRefusal = &catchlog::tripSearchRefusal;
  p.refusalCaption = forms::DatePicker::kCaption;
  return p;
}

}  // namespace

TForm56::TForm56(QWidget *parent) : dbctrls::SearchWindow(catchSearchParams(), parent) {}
