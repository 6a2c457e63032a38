/*
 * Runs the delete-all commands of the main window's maintenance menu. Each TForm1 handler looks up
 * its member in kMembers by its own entry name and passes it, with the program folder, to
 * DeleteAllRecords. That routine sets the status text, counts every stored row of the member's
 * first table, asks once, and empties the member's tables in one transaction. For the catch log it
 * also reads the photo names before the rows go and deletes their files afterwards. The status
 * text is cleared once the routine ends normally.
 */
#include "app/delete_all.h"

#include <QStringList>

#include <optional>

#include "app/main_window.h"
#include "datastore/data_module.h"
#include "photos/photo_store.h"
#include "platform/dbctrls/table_idioms.h"
#include "platform/forms/hints.h"
#include "platform/forms/idioms.h"
#include "platform/forms/messages.h"
#include "platform/storage/query.h"
#include "platform/storage/transaction.h"

namespace app {

namespace {

// Fields follow DeleteAllMember's order, and tables[0] is the table that is counted. A member
// naming one table leaves tables[1] as nullptr. The catch log member lists only Fogas, but the
// tables it empties are those of kCatchLogTables. The address book member has no status text.
constexpr DeleteAllMember kMembers[] = {
    {"sszesadattrlse1",
     {"T_Elohely"},
     "Összes élőhely adatainak törlése !",
     "Üres az élőhely adattábla !!!",
     "Az élőhely adatállományban ",
     "Élőhely adatállomány adatainak törlése:",
     "Élőhely adatállomány adatainak törlése:",
     false,
     false},
    {"sszesadattrlse2",
     {"T_Hal", "T_Hal_Eloh"},
     "Összes hal adatainak törlése !",
     "Üres a hal adattábla !!!",
     "A hal adatállományban ",
     "Hal adatállomány adatainak törlése:",
     "Hal adatállomány adatainak törlése:",
     true,
     false},
    {"sszesadattrlse3",
     {"T_Horgaszhely"},
     "Összes horgászhely adatainak törlése !",
     "Üres a horgászhely adattábla !!!",
     "A horgászhely adatállományban ",
     "Horgászhely adatállomány adatainak törlése:",
     "Horgászhely adatállomány adatainak törlése:",
     false,
     false},
    {"sszesadattrlse4",
     {"T_Hmodszer"},
     "Összes horgászmódszer adatainak törlése !",
     "Üres a horgászmódszer adattábla !!!",
     "A horgászmódszer adatállományban ",
     "Horgászmódszer adatállomány adatainak törlése:",
     "Horgászmódszer adatállomány adatainak törlése:",
     false,
     false},
    {"sszesadattrlse5",
     {"T_Felsz"},
     "Összes felszerelés adatainak törlése !",
     "Üres a felszerelés adattábla !!!",
     "A felszerelés adatállományban ",
     "Felszerelés adatállomány adatainak törlése:",
     "Felszerelés adatállomány adatainak törlése:",
     false,
     false},
    {"sszesadattrlse6",
     {"T_Eanyag"},
     "Összes etetőanyag adatainak törlése !",
     "Üres az etetőanyag adattábla !!!",
     "Az etetőanyag adatállományban ",
     "Etetőanyag adatállomány adatainak törlése:",
     "Etetőanyag adatállomány adatainak törlése:",
     false,
     false},
    {"sszesadattrlse7",
     {"T_Csali"},
     "Összes csali adatainak törlése !",
     "Üres a csali adattábla !!!",
     "A csali adatállományban ",
     "Csali adatállomány adatainak törlése:",
     "Csali adatállomány adatainak törlése:",
     false,
     false},
    {"sszesadattrlse8",
     {"Fogas"},
     "Összes horgászat adatainak törlése !",
     "Üres a horgászat adattábla !!!",
     "A horgászat adatállományban ",
     "Horgászat adatállomány adatainak törlése:",
     "Horgászat adatállomány adatainak törlése:",
     true,
     true},
    {"sszesadattrlse9",
     {"Cimtar"},
     nullptr,
     "Üres a címtár adattábla !!!",
     "A címtár adattáblában ",
     "Címtár adattábla adatainak törlése:",
     "Címtár adatbázis adatainak törlése:",
     false,
     false},
};

// The catch log's tables in the order they are emptied: the details first, the trips last.
constexpr const char *kCatchLogTables[] = {"Fogas_hmodsz", "Fogas_felsz",      "Fogas_eanyag", "Fogas_csali",
                                           "Fogas_halak",  "Fogas_halak_ossz", "Fogas"};

const QString kAttention = QStringLiteral("Figyelem:");

// The member texts are UTF-8 literals with accented letters, so they are read as UTF-8.
QString u(const char *text) {
  return QString::fromUtf8(text);
}

storage::Table &tableNamed(const QString &name) {
  return *DataModule2->tableByName(name);
}

// Every stored row of the table, whatever filter or master range its component has. The
// table name comes from the fixed member table above, never from input.
int storedRowCount(const QString &tableName) {
  storage::Query q(DataModule2->TdbDatabase1);
  // A query of its own, not the table component, so a filter on the component cannot lower the
  // count.
  q.setSql({QStringLiteral("SELECT COUNT(*) AS N FROM %1").arg(tableName)});
  q.open();
  return static_cast<int>(q.fieldByName(QStringLiteral("N")).asInteger());
}

// The photo names of every caught fish, read before the rows go.
QStringList storedPhotoNames() {
  storage::Query q(DataModule2->TdbDatabase1);
  // Rows with an empty photo name are left out, so no file is looked for under an empty name.
  q.setSql({QStringLiteral("SELECT PRFOTO FROM Fogas_halak WHERE PRFOTO <> ''")});
  q.open();
  QStringList names;
  for (q.first(); !q.eof(); q.next()) names << q.fieldByName(QStringLiteral("PRFOTO")).asString();
  return names;
}

QStringList tablesOf(const DeleteAllMember &m) {
  QStringList names;
  // The catch log's fixed order empties the detail tables before the trips in Fogas.
  if (m.catchLog) {
    for (const char *t : kCatchLogTables) names << QString::fromLatin1(t);
  } else {
    // Skips the nullptr second entry of a one-table member.
    for (const char *t : m.tables)
      if (t) names << QString::fromLatin1(t);
  }
  return names;
}

// All tables go, or none: a storage error rolls every one of them back.
void emptyTables(const QStringList &names) {
  storage::Transaction transaction(*DataModule2->TdbDatabase1);
  try {
    for (const QString &name : names) dbctrls::ClearTable(tableNamed(name));
    transaction.commit();
  } catch (...) {
    // The rollback restores the rows, but the components were cleared inside the transaction and
    // still show nothing until refreshed or reopened.
    transaction.rollback();
    // The components read their tables empty inside the transaction: show the rows again.
    for (const QString &name : names) {
      storage::Table &t = tableNamed(name);
      try {
        if (t.isActive())
          t.refresh();
        else
          t.setActive(true);
      } catch (const std::exception &) {
        // The first error is the one to report.
      }
    }
    // The caller gets the original storage error, and no photo file has been deleted yet.
    throw;
  }
}

void setStatusText(const QString &text) {
  forms::deliverStatusText(text);
}

}  // namespace

std::span<const DeleteAllMember> deleteAllMembers() {
  return kMembers;
}

// A name that is not in the table gives the first member, the élőhely one.
const DeleteAllMember &deleteAllMember(const char *name) {
  for (const DeleteAllMember &m : kMembers)
    if (qstrcmp(m.name, name) == 0) return m;
  return kMembers[0];
}

// For the fish member with 12 rows this gives "A hal adatállományban 12 rekord van.  Biztosan
// törli az összes adatot ?".
QString deleteAllQuestion(const DeleteAllMember &member, int count) {
  return u(member.questionStart) + QString::number(count) +
         QStringLiteral(" rekord van.  Biztosan törli az összes adatot ?");
}

void DeleteAllRecords(const DeleteAllMember &m, const QString &programDir) {
  if (m.statusText) setStatusText(u(m.statusText));
  const QString mainTable = QString::fromLatin1(m.tables[0]);
  // Counts stored rows, so the question names every row that will go, whatever filter is on.
  const int count = storedRowCount(mainTable);
  // An empty table, with a count of 0, only shows the member's empty message; nothing is asked.
  if (count < 1) {
    forms::showMessage(u(m.emptyMessage), kAttention);
  } else if (forms::askYesNo(deleteAllQuestion(m, count), u(m.caption))) {
    {
      // The inner block ends the hourglass before the completion message is shown.
      std::optional<forms::HourglassCursor> hourglass;
      if (m.hourglass) hourglass.emplace();
      // The photo names must be read now, because the rows that hold them are emptied on the next
      // line.
      const QStringList photos = m.catchLog ? storedPhotoNames() : QStringList();
      emptyTables(tablesOf(m));
      // Photo files go only after the commit, so a rolled-back delete keeps every photo.
      for (const QString &name : photos) photos::DeleteCatchPhotoFiles(programDir, name);
    }
    forms::showMessage(QStringLiteral("Összes rekord törölve !!!"), u(m.completionCaption));
  }
  // Cleared after an empty table, a declined question or a finished delete.
  setStatusText(QString());
}

}  // namespace app

// ---- the main window's handlers --------------------------------------------------------

void TForm1::sszesadattrlse1Click() {
  // Each handler's name string must match a kMembers name. v_prdir is the folder in which the
  // catch log's photo files are deleted.
  app::DeleteAllRecords(app::deleteAllMember("sszesadattrlse1"), v_prdir);
}
void TForm1::sszesadattrlse2Click() {
  app::DeleteAllRecords(app::deleteAllMember("sszesadattrlse2"), v_prdir);
}
void TForm1::sszesadattrlse3Click() {
  app::DeleteAllRecords(app::deleteAllMember("sszesadattrlse3"), v_prdir);
}
void TForm1::sszesadattrlse4Click() {
  app::DeleteAllRecords(app::deleteAllMember("sszesadattrlse4"), v_prdir);
}
void TForm1::sszesadattrlse5Click() {
  app::DeleteAllRecords(app::deleteAllMember("sszesadattrlse5"), v_prdir);
}
void TForm1::sszesadattrlse6Click() {
  app::DeleteAllRecords(app::deleteAllMember("sszesadattrlse6"), v_prdir);
}
void TForm1::sszesadattrlse7Click() {
  app::DeleteAllRecords(app::deleteAllMember("sszesadattrlse7"), v_prdir);
}
void TForm1::sszesadattrlse8Click() {
  app::DeleteAllRecords(app::deleteAllMember("sszesadattrlse8"), v_prdir);
}
void TForm1::sszesadattrlse9Click() {
  app::DeleteAllRecords(app::deleteAllMember("sszesadattrlse9"), v_prdir);
}
