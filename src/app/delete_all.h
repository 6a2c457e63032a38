// The delete-all commands of the maintenance menus: one table of parameters, one routine
// that asks once and empties the member's tables.
#pragma once

#include <QString>

#include <span>

namespace app {

struct DeleteAllMember {
  const char *name;  // the menu entry; its handler is name + "Click"
  const char *tables[2];
  const char *statusText;  // panel 0 while it runs; nullptr: none
  const char *emptyMessage;
  const char *questionStart;
  const char *caption;
  const char *completionCaption;
  bool hourglass;
  bool catchLog;  // the catch log with its detail tables and photo files
};
std::span<const DeleteAllMember> deleteAllMembers();
const DeleteAllMember &deleteAllMember(const char *name);

// The question for a table holding `count` rows.
QString deleteAllQuestion(const DeleteAllMember &member, int count);

// Asks, then empties the member's tables in one transaction. The question names every
// row of the table, whatever filter is on, since every row goes. The catch log's photo
// files in programDir are deleted once the tables are empty; a file that cannot be
// deleted is left behind.
void DeleteAllRecords(const DeleteAllMember &member, const QString &programDir);

}  // namespace app
