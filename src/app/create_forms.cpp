/*
 * Creates the program's windows, reports and the data module in one fixed order, owns them in a
 * registry keyed by global-instance name, and frees them in reverse. CreateForms walks kOrder and
 * calls each creator. It keeps the returned object with its Created record, which holds the object
 * plus optional open and reset callbacks. It then wires the data module's message and question
 * hooks and count connections, and refreshes the main window's commands. createdObject and
 * openCreated find entries by name only after CreateForms has run. FreeForms empties the registry
 * from the back, nulling each global before deleting its object.
 */
#include "app/create_forms.h"

#include <QObject>

#include <memory>
#include <vector>

#include "app/about_form.h"
#include "app/main_window.h"
#include "books/address_add_form.h"
#include "books/address_book.h"
#include "books/address_delete_form.h"
#include "books/address_filter_form.h"
#include "books/address_modify_form.h"
#include "books/address_rename_form.h"
#include "books/address_reports.h"
#include "books/address_search_form.h"
#include "books/address_table_form.h"
#include "books/address_types_form.h"
#include "books/address_view_form.h"
#include "books/knowledge_browser_forms.h"
#include "books/law_text_form.h"
#include "books/moon_search_form.h"
#include "books/moon_view_form.h"
#include "books/recipe_add_form.h"
#include "books/recipe_browse_form.h"
#include "books/recipe_delete_form.h"
#include "books/recipe_filter_form.h"
#include "books/recipe_modify_form.h"
#include "books/recipe_report.h"
#include "books/recipe_search_form.h"
#include "books/settlement_search_form.h"
#include "archive/backup_form.h"
#include "archive/backup_log_form.h"
#include "archive/data_files_report.h"
#include "archive/maintenance_forms.h"
#include "archive/restore_form.h"
#include "catchlog/catch_browse_form.h"
#include "catchlog/catch_delete_form.h"
#include "catchlog/catch_entry_form.h"
#include "catchlog/catch_modify_form.h"
#include "catchlog/catch_redate_form.h"
#include "catchlog/catch_reports.h"
#include "catchlog/catch_search_form.h"
#include "catchlog/photo_gallery_form.h"
#include "datastore/data_module.h"
#include "masterdata/fish_add_form.h"
#include "masterdata/fish_delete_form.h"
#include "masterdata/fish_modify_form.h"
#include "masterdata/fish_rename_form.h"
#include "masterdata/fish_taxonomy_form.h"
#include "masterdata/habitat_add_form.h"
#include "masterdata/habitat_delete_form.h"
#include "masterdata/habitat_forms.h"
#include "masterdata/habitat_modify_form.h"
#include "masterdata/habitat_rename_form.h"
#include "masterdata/master_browse_forms.h"
#include "masterdata/master_filter_forms.h"
#include "masterdata/master_menu_form.h"
#include "masterdata/master_reports.h"
#include "masterdata/master_search_forms.h"
#include "masterdata/place_add_form.h"
#include "masterdata/place_coordinates_form.h"
#include "masterdata/place_delete_form.h"
#include "masterdata/place_modify_form.h"
#include "masterdata/place_rename_form.h"
#include "masterdata/scanner_form.h"
#include "masterdata/small_list_forms.h"
#include "platform/forms/messages.h"
#include "queries/export_forms.h"
#include "queries/general_catch_filter_form.h"
#include "queries/other_criteria_form.h"
#include "statistics/catch_summary_form.h"
#include "statistics/category_forms.h"
#include "statistics/detail_list_distribution_form.h"
#include "statistics/distribution_chart_form.h"
#include "statistics/habitat_distribution_form.h"
#include "statistics/group_count_forms.h"
#include "statistics/share_of_whole_form.h"
#include "statistics/trip_field_distribution_form.h"

namespace app {

namespace {

// Report templates bind to the data module's tables, so they are made after it.
template <class T, T **Global>
Created createReport() {
  *Global = new T(*DataModule2);
  // Global is a template argument, so the reset lambda captures nothing and nulls exactly this
  // report's global pointer; openObject<T> is the opener openCreated calls.
  return {*Global, &openObject<T>, [] { *Global = nullptr; }};
}

// The creation order. The main window comes first, so it is the application's main window;
// the four windows into which the data module writes come before the data module. A window
// joins by giving its line a creator: create<TFormN, &FormN>.
constexpr Creation kOrder[] = {
    {"TForm1", &create<TForm1, &Form1>},
    {"TForm6", &create<TForm6, &Form6>},
    {"TForm64", &create<TForm64, &Form64>},
    {"TForm36", &create<TForm36, &Form36>},
    {"TForm127", &create<TForm127, &Form127>},
    {"TDataModule2", &create<TDataModule2, &DataModule2>},
    {"TForm3", &create<TForm3, &Form3>},
    {"TForm900", &create<TForm900, &Form900>},
    {"TForm4", &create<TForm4, &Form4>},
    {"TForm5", &create<TForm5, &Form5>},
    {"TForm7", &create<TForm7, &Form7>},
    {"TForm8", &create<TForm8, &Form8>},
    {"TForm9", &create<TForm9, &Form9>},
    {"TForm10", &create<TForm10, &Form10>},
    {"TForm11", &create<TForm11, &Form11>},
    {"TForm12", &create<TForm12, &Form12>},
    {"TForm13", &create<TForm13, &Form13>},
    {"TForm14", &create<TForm14, &Form14>},
    {"TForm15", &create<TForm15, &Form15>},
    {"TForm16", &create<TForm16, &Form16>},
    {"TForm17", &create<TForm17, &Form17>},
    {"TForm18", &create<TForm18, &Form18>},
    {"TForm19", &create<TForm19, &Form19>},
    {"TForm20", &create<TForm20, &Form20>},
    {"TForm21", &create<TForm21, &Form21>},
    {"TForm22", &create<TForm22, &Form22>},
    {"TForm23", &create<TForm23, &Form23>},
    {"TForm24", &create<TForm24, &Form24>},
    {"TForm25", &create<TForm25, &Form25>},
    {"TForm26", &create<TForm26, &Form26>},
    {"TForm27", &create<TForm27, &Form27>},
    {"TForm28", &create<TForm28, &Form28>},
    {"TForm29", &create<TForm29, &Form29>},
    {"TForm30", &create<TForm30, &Form30>},
    {"TForm31", &create<TForm31, &Form31>},
    {"TForm32", &create<TForm32, &Form32>},
    {"TForm33", &create<TForm33, &Form33>},
    {"TForm34", &create<TForm34, &Form34>},
    {"TForm35", &create<TForm35, &Form35>},
    {"TForm37", &create<TForm37, &Form37>},
    {"TForm38", &create<TForm38, &Form38>},
    {"TForm39", &create<TForm39, &Form39>},
    {"TForm40", &create<TForm40, &Form40>},
    {"TForm41", &create<TForm41, &Form41>},
    {"TForm42", &create<TForm42, &Form42>},
    {"TForm43", &create<TForm43, &Form43>},
    {"TForm44", &create<TForm44, &Form44>},
    {"TForm48", &create<TForm48, &Form48>},
    {"TForm49", &create<TForm49, &Form49>},
    {"TForm50", &create<TForm50, &Form50>},
    {"TForm51", &create<TForm51, &Form51>},
    {"TForm52", &create<TForm52, &Form52>},
    {"TForm53", &create<TForm53, &Form53>},
    {"TForm54", &create<TForm54, &Form54>},
    {"TForm55", &create<TForm55, &Form55>},
    {"TForm56", &create<TForm56, &Form56>},
    {"TForm57", &create<TForm57, &Form57>},
    {"TForm58", &create<TForm58, &Form58>},
    {"TForm59", &create<TForm59, &Form59>},
    {"TForm60", &create<TForm60, &Form60>},
    {"TForm61", &create<TForm61, &Form61>},
    {"TForm62", &create<TForm62, &Form62>},
    {"TForm63", &create<TForm63, &Form63>},
    {"TQuickReport66", &createReport<TQuickReport66, &QuickReport66>},
    {"TQuickReport91", &createReport<TQuickReport91, &QuickReport91>},
    {"TQuickReport67", &createReport<TQuickReport67, &QuickReport67>},
    {"TQuickReport68", &createReport<TQuickReport68, &QuickReport68>},
    {"TQuickReport69", &createReport<TQuickReport69, &QuickReport69>},
    {"TQuickReport70", &createReport<TQuickReport70, &QuickReport70>},
    {"TQuickReport71", &createReport<TQuickReport71, &QuickReport71>},
    {"TQuickReport72", &createReport<TQuickReport72, &QuickReport72>},
    {"TQuickReport73", &createReport<TQuickReport73, &QuickReport73>},
    {"TQuickReport74", &createReport<TQuickReport74, &QuickReport74>},
    {"TQuickReport75", &createReport<TQuickReport75, &QuickReport75>},
    {"TForm65", &create<TForm65, &Form65>},
    {"TForm76", &create<TForm76, &Form76>},
    {"TForm77", &create<TForm77, &Form77>},
    {"TForm78", &create<TForm78, &Form78>},
    {"TForm79", &create<TForm79, &Form79>},
    {"TForm80", &create<TForm80, &Form80>},
    {"TForm92", &create<TForm92, &Form92>},
    {"TForm93", &create<TForm93, &Form93>},
    {"TQuickReport82", &create<TQuickReport82, &QuickReport82>},
    {"TForm83", &create<TForm83, &Form83>},
    {"TForm84", &create<TForm84, &Form84>},
    {"TForm85", &create<TForm85, &Form85>},
    {"TForm86", &create<TForm86, &Form86>},
    {"TForm87", &create<TForm87, &Form87>},
    {"TForm88", &create<TForm88, &Form88>},
    {"TForm89", &create<TForm89, &Form89>},
    {"TForm90", &create<TForm90, &Form90>},
    {"TForm94", &create<TForm94, &Form94>},
    {"TForm95", &create<TForm95, &Form95>},
    {"TForm96", &create<TForm96, &Form96>},
    {"TForm97", &create<TForm97, &Form97>},
    {"TForm98", &create<TForm98, &Form98>},
    {"TForm99", &create<TForm99, &Form99>},
    {"TForm100", &create<TForm100, &Form100>},
    {"TForm101", &create<TForm101, &Form101>},
    {"TForm102", &create<TForm102, &Form102>},
    {"TForm103", &create<TForm103, &Form103>},
    {"TForm104", &create<TForm104, &Form104>},
    {"TForm105", &create<TForm105, &Form105>},
    {"TForm106", &create<TForm106, &Form106>},
    {"TForm107", &create<TForm107, &Form107>},
    {"TForm108", &create<TForm108, &Form108>},
    {"TForm109", &create<TForm109, &Form109>},
    {"TForm110", &create<TForm110, &Form110>},
    {"TForm111", &create<TForm111, &Form111>},
    {"TForm112", &create<TForm112, &Form112>},
    {"TForm113", &create<TForm113, &Form113>},
    {"TForm114", &create<TForm114, &Form114>},
    {"TForm115", &create<TForm115, &Form115>},
    {"TForm116", &create<TForm116, &Form116>},
    {"TForm117", &create<TForm117, &Form117>},
    {"TForm118", &create<TForm118, &Form118>},
    {"TForm119", &create<TForm119, &Form119>},
    {"TForm120", &create<TForm120, &Form120>},
    {"TForm121", &create<TForm121, &Form121>},
    {"TForm122", &create<TForm122, &Form122>},
    {"TForm123", &create<TForm123, &Form123>},
    {"TForm124", &create<TForm124, &Form124>},
    {"TForm125", &create<TForm125, &Form125>},
    {"TForm126", &create<TForm126, &Form126>},
    {"TForm128", &create<TForm128, &Form128>},
    {"TForm135", &create<TForm135, &Form135>},
    {"TForm134", &create<TForm134, &Form134>},
    {"TForm133", &create<TForm133, &Form133>},
    {"TQuickReport199", &createReport<TQuickReport199, &QuickReport199>},
    {"TForm129", &create<TForm129, &Form129>},
    {"TForm130", &create<TForm130, &Form130>},
    {"TForm131", &create<TForm131, &Form131>},
    {"TQuickReport198", &createReport<TQuickReport198, &QuickReport198>},
    {"TForm136", &create<TForm136, &Form136>},
    {"TForm137", &create<TForm137, &Form137>},
    {"TForm138", &create<TForm138, &Form138>},
    {"TForm139", &create<TForm139, &Form139>},
    {"TForm140", &create<TForm140, &Form140>},
    {"TForm200", &create<TForm200, &Form200>},
    {"TForm132", &create<TForm132, &Form132>},
    {"TForm141", &create<TForm141, &Form141>},
    {"TForm142", &create<TForm142, &Form142>},
    {"TForm143", &create<TForm143, &Form143>},
    {"TForm144", &create<TForm144, &Form144>},
    {"TForm145", &create<TForm145, &Form145>},
    {"TForm146", &create<TForm146, &Form146>},
    {"TQuickReport147", &createReport<TQuickReport147, &QuickReport147>},
    {"TForm148", &create<TForm148, &Form148>},
    {"TForm149", &create<TForm149, &Form149>},
    {"TForm150", &create<TForm150, &Form150>},
    {"TForm151", &create<TForm151, &Form151>},
    {"TForm201", &create<TForm201, &Form201>},
    {"TForm202", &create<TForm202, &Form202>},
};

// object owns the instance; created keeps the same pointer plus its open and reset callbacks.
struct Entry {
  QString globalName;
  std::unique_ptr<QObject> object;
  Created created;
};

// Never destroyed by the exit handlers: when the process ends without leaving the event
// loop (the display went away), the windows must not outlive the application object's
// teardown; FreeForms releases them on every normal end.
std::vector<Entry> &entries() {
  // Built on first use, so it exists whenever CreateForms, FreeForms or a lookup first runs.
  static auto *e = new std::vector<Entry>;
  return *e;
}

// Linear search; with duplicate names the first entry created wins, and after FreeForms nothing is
// found.
const Entry *find(const QString &globalName) {
  for (const Entry &e : entries())
    if (e.globalName == globalName) return &e;
  return nullptr;
}

}  // namespace

// The list includes lines whose creator is empty, which CreateForms skips.
std::span<const Creation> creationOrder() {
  return kOrder;
}

void CreateForms() {
  // A second call does nothing while the registry holds entries; after FreeForms has emptied it, a
  // call creates everything again.
  if (!entries().empty()) return;
  for (const Creation &c : kOrder) {
    // A line without a creator keeps its place in creationOrder but makes no object.
    if (!c.create) continue;
    Created made = c.create();
    // "TForm3" -> "Form3": the global instance is the class name without its "T".
    entries().push_back({QString::fromLatin1(c.className + 1), std::unique_ptr<QObject>(made.object), made});
  }
  // The data module's messages and questions go through the program's message boxes.
  if (DataModule2) {
    // Both hooks capture nothing and simply forward to the program's message box helpers.
    DataModule2->messageHook = [](const QString &text, const QString &caption) {
      forms::showMessage(text, caption);
    };
    DataModule2->confirmHook = [](const QString &question, const QString &caption) {
      return forms::askYesNo(question, caption);
    };
    // These connections need the data module and are made only after every window and report
    // exists.
    catchlog::connectCatchThumbnails(*DataModule2);
    masterdata::connectHabitatCount(*DataModule2);
    books::connectAddressCount(*DataModule2);
  }
  // Run last so the main window sees all other objects already created.
  if (Form1) Form1->refreshCommands();
}

// Reverse order releases every object created after the data module, reports bound to its tables
// included, before the data module itself.
void FreeForms() {
  auto &all = entries();
  while (!all.empty()) {
    Entry &e = all.back();
    // The global is nulled first, so while the object is being deleted its global pointer already
    // reads null.
    if (e.created.reset) e.created.reset();
    e.object.reset();
    all.pop_back();
  }
}

// Returns a non-owning pointer that stays valid only until FreeForms, or nullptr for an unknown
// name.
QObject *createdObject(const QString &globalName) {
  const Entry *e = find(globalName);
  return e ? e->object.get() : nullptr;
}

// False for an unknown name or an entry without an opener; otherwise the opener receives the owned
// object.
bool openCreated(const QString &globalName) {
  const Entry *e = find(globalName);
  if (!e || !e->created.open) return false;
  e->created.open(e->object.get());
  return true;
}

}  // namespace app
