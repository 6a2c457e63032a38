#include "statistics/group_count_forms.h"

#include "datastore/data_module.h"
#include "platform/dbctrls/data_source.h"
#include "platform/forms/form_helpers.h"
#include "platform/storage/query.h"
#include "statistics/statistics_window.h"

namespace statistics {

namespace {

// What is not given in a grouped field: an empty text, 0, or (a Boolean flag) nothing.
enum class Given { Text, Whole, Flag };
using K = Given;

// A master table and the noun of its records in the captions ("Hal adatok megoszlása /" + words
// + " szerint/:", "Hal adatokban tárolt " + counted + " száma").
struct CountedTable {
  const char *name, *noun;
};
constexpr CountedTable kFish{"T_Hal", "Hal"}, kPlaces{"T_Horgaszhely", "Horgászhely"},
    kTackle{"T_Felsz", "Felszerelés"}, kGroundbait{"T_Eanyag", "Etetőanyag"}, kBait{"T_Csali", "Csali"};

// One window's own: its table and field, its caption words, the grid's column title and hint
// words, and the texts of its pie.
struct GroupCountRow {
  const char *name;
  CountedTable table;
  const char *field;
  Given given;
  const char *captionWords, *countedWords, *columnTitle, *hintWords;
  PieWords pie;
};

// clang-format off
const GroupCountRow kRows[] = {
    {"Form84", kFish, "RENDSZT", K::Text, "Rendsz. t.-i besorolás", "rendszertani besorolások", "Rendszertani besorolás", "Rendszertani besorolás", {"Rendszt.-i besorolás:", "Összes r.t.-i bes. (egész):", "Rendszertani besorolás szerinti megoszlás", "R. bes."}},
    {"Form97", kFish, "IVARE", K::Whole, "Ivarérettség kora", "ivarérettségi korok", "Ivarérettség kora [év]", "Ivarérettségi kor", {"Ivarérettség kora:", "Összes iv. ér. k. (egész):", "Ivarérettség kora szerinti megoszlás", "Ivarér. k."}},
    {"Form98", kFish, "VEDETT", K::Flag, "Védettség", "védettség típusok", "Védett", "Védettség", {"Védettség:", "Összes védettség (egész):", "Védettség szerinti megoszlás", "Védettség"}},
    {"Form99", kFish, "NEMES", K::Flag, "Család", "család típusok", "Család", "Család", {"Család:", "Összes család (egész):", "Család szerinti megoszlás", "Család"}},
    {"Form104", kPlaces, "VIZT", K::Text, "Vízterület", "vízterületek", "Vízterület", "Vízterület", {"Vízterület:", "Összes vízterület (egész):", "Vízterület szerinti megoszlás", "Vízterület"}},
    {"Form105", kPlaces, "TELEP", K::Text, "Legk. település", "legközelebbi települések", "Legközelebbi település", "Legközelebbi település", {"Legk. település:", "Összes település (egész):", "Legközelebbi szerinti megoszlás", "Legk. telep."}},
    {"Form106", kTackle, "TIP", K::Text, "Típus", "típusok", "Felszerelés típus", "Típus", {"Típus:", "Összes típus (egész):", "Típus szerinti megoszlás", "Típus"}},
    {"Form107", kGroundbait, "TIP", K::Text, "Típus", "típusok", "Etetőanyag típus", "Típus", {"Típus:", "Összes típus (egész):", "Típus szerinti megoszlás", "Típus"}},
    {"Form108", kBait, "TIP", K::Text, "Típus", "típusok", "Csali típus", "Típus", {"Típus:", "Összes típus (egész):", "Típus szerinti megoszlás", "Típus"}},
};
// clang-format on

GroupCountMember memberOf(const GroupCountRow &r) {
  const QString table = QString::fromLatin1(r.table.name), f = QString::fromLatin1(r.field);
  const QString noun = QString::fromUtf8(r.table.noun);
  const QString filter = r.given == Given::Flag   ? QStringLiteral("C%1 > 0").arg(f)
                         : r.given == Given::Text ? QStringLiteral("%1 <> '' and C%1 > 0").arg(f)
                                                  : QStringLiteral("%1 <> 0 and C%1 > 0").arg(f);
  return {r.name,
          table,
          f,
          {QStringLiteral("SELECT %1, COUNT(%1) as C%1").arg(f), QStringLiteral("FROM ") + table,
           QStringLiteral("GROUP BY ") + f},
          filter,
          DistributionCaption(noun, QString::fromUtf8(r.captionWords)),
          StoredCountCaption(noun, QString::fromUtf8(r.countedWords)),
          QString::fromUtf8(r.columnTitle),
          QString::fromUtf8(r.hintWords),
          ShareTextsOf(r.pie)};
}

}  // namespace

const std::vector<GroupCountMember> &GroupCountMembers() {
  return MembersFrom(kRows, memberOf);
}

const GroupCountMember &GroupCountMemberOf(const char *globalName) {
  return MemberNamed(GroupCountMembers(), globalName, {&GroupCountMember::globalName});
}

namespace {

CountViewParams viewOf(const GroupCountMember &m) {
  return {m.globalName,  m.caption,   m.countCaption, true, m.field, QStringLiteral("C") + m.field,
          m.columnTitle, m.hintWords, m.pie,          true};
}

}  // namespace

GroupCountForm::GroupCountForm(const GroupCountMember &member, QWidget *parent)
    : CountView(viewOf(member), parent), Query1(new storage::Query(this)), member_(member) {
  // The statement and its result filter are the window's own and never change.
  Query1->setObjectName(QStringLiteral("Query1"));
  Query1->setSql(member.statement);
  Query1->setFilter(member.resultFilter);
  Query1->setFiltered(true);
}

void GroupCountForm::buildControls() {
  if (DataModule2) Query1->setDatabase(DataModule2->TdbDatabase1);
  DataSource1 = forms::named(new dbctrls::DataSource(QStringLiteral("DataSource1"), Query1), "DataSource1");
  CountView::buildControls();
}

storage::DataSet *GroupCountForm::rows() {
  return Query1;
}

storage::DataSet *GroupCountForm::openRows() {
  // The statement runs at every showing, so the counts are those of the table now; it reads
  // the table itself, so a filter on the table's component narrows nothing.
  Query1->open();
  return Query1;
}

void GroupCountForm::FormClose() {
  forms::RunGuarded(this, [this] { Query1->close(); });
}

}  // namespace statistics

STATISTICS_WINDOW(84, GroupCountForm, GroupCountMemberOf)
STATISTICS_WINDOW(97, GroupCountForm, GroupCountMemberOf)
STATISTICS_WINDOW(98, GroupCountForm, GroupCountMemberOf)
STATISTICS_WINDOW(99, GroupCountForm, GroupCountMemberOf)
STATISTICS_WINDOW(104, GroupCountForm, GroupCountMemberOf)
STATISTICS_WINDOW(105, GroupCountForm, GroupCountMemberOf)
STATISTICS_WINDOW(106, GroupCountForm, GroupCountMemberOf)
STATISTICS_WINDOW(107, GroupCountForm, GroupCountMemberOf)
STATISTICS_WINDOW(108, GroupCountForm, GroupCountMemberOf)
