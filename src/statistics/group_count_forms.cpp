/*
 * Defines the nine group-count windows as rows of one function-local static table and turns a row
 * into CountView parameters. groupCountMemberOf finds a row by its global name. GroupCountForm's
 * public constructor looks up its row and delegates to the private constructor, which builds the
 * CountView from viewOf(row) and keeps a reference to the row. That reference stays valid because
 * the table lives until the program ends. Each TForm constructor only supplies its own name, and
 * each global window pointer starts null.
 */
#include "statistics/group_count_forms.h"

#include <array>

#include "statistics/statistics_window.h"

namespace statistics {

// Every row's SELECT aliases the count as C plus the grouped field, and viewOf relies on that same
// name; for example, VIZT gives CVIZT. The filters differ by field. Text fields drop empty values
// and zero counts. IVARE, compared with 0, drops zero ages. VEDETT and NEMES filter only on the
// count, so every value they store gets a row. Form106 to Form108 all group TIP, but each reads
// its own table.
const GroupCountMember &groupCountMemberOf(const char *globalName) {
  // The nine windows in the order of their menu commands, made on the first lookup.
  static const std::array<GroupCountMember, 9> kGroupCountMembers = {{
      {.globalName = "Form84",
       .field = "RENDSZT",
       .statement = {"SELECT RENDSZT, COUNT(RENDSZT) as CRENDSZT", "FROM T_Hal", "GROUP BY RENDSZT"},
       .resultFilter = "RENDSZT <> '' and CRENDSZT > 0",
       .caption = "Hal adatok megoszlása /Rendsz. t.-i besorolás szerint/:",
       .countCaption = "Hal adatokban tárolt rendszertani besorolások száma",
       .columnTitle = "Rendszertani besorolás",
       .hintWords = "Rendszertani besorolás",
       .pie = {.caption = "Rendszt.-i besorolás:",
               .totalCaption = "Összes r.t.-i bes. (egész):",
               .title = "Rendszertani besorolás szerinti megoszlás",
               .sliceLabel = "R. bes."}},
      {.globalName = "Form97",
       .field = "IVARE",
       .statement = {"SELECT IVARE, COUNT(IVARE) as CIVARE", "FROM T_Hal", "GROUP BY IVARE"},
       .resultFilter = "IVARE <> 0 and CIVARE > 0",
       .caption = "Hal adatok megoszlása /Ivarérettség kora szerint/:",
       .countCaption = "Hal adatokban tárolt ivarérettségi korok száma",
       .columnTitle = "Ivarérettség kora [év]",
       .hintWords = "Ivarérettségi kor",
       .pie = {.caption = "Ivarérettség kora:",
               .totalCaption = "Összes iv. ér. k. (egész):",
               .title = "Ivarérettség kora szerinti megoszlás",
               .sliceLabel = "Ivarér. k."}},
      {.globalName = "Form98",
       .field = "VEDETT",
       .statement = {"SELECT VEDETT, COUNT(VEDETT) as CVEDETT", "FROM T_Hal", "GROUP BY VEDETT"},
       .resultFilter = "CVEDETT > 0",
       .caption = "Hal adatok megoszlása /Védettség szerint/:",
       .countCaption = "Hal adatokban tárolt védettség típusok száma",
       .columnTitle = "Védett",
       .hintWords = "Védettség",
       .pie = {.caption = "Védettség:",
               .totalCaption = "Összes védettség (egész):",
               .title = "Védettség szerinti megoszlás",
               .sliceLabel = "Védettség"}},
      {.globalName = "Form99",
       .field = "NEMES",
       .statement = {"SELECT NEMES, COUNT(NEMES) as CNEMES", "FROM T_Hal", "GROUP BY NEMES"},
       .resultFilter = "CNEMES > 0",
       .caption = "Hal adatok megoszlása /Család szerint/:",
       .countCaption = "Hal adatokban tárolt család típusok száma",
       .columnTitle = "Család",
       .hintWords = "Család",
       .pie = {.caption = "Család:",
               .totalCaption = "Összes család (egész):",
               .title = "Család szerinti megoszlás",
               .sliceLabel = "Család"}},
      {.globalName = "Form104",
       .field = "VIZT",
       .statement = {"SELECT VIZT, COUNT(VIZT) as CVIZT", "FROM T_Horgaszhely", "GROUP BY VIZT"},
       .resultFilter = "VIZT <> '' and CVIZT > 0",
       .caption = "Horgászhely adatok megoszlása /Vízterület szerint/:",
       .countCaption = "Horgászhely adatokban tárolt vízterületek száma",
       .columnTitle = "Vízterület",
       .hintWords = "Vízterület",
       .pie = {.caption = "Vízterület:",
               .totalCaption = "Összes vízterület (egész):",
               .title = "Vízterület szerinti megoszlás",
               .sliceLabel = "Vízterület"}},
      {.globalName = "Form105",
       .field = "TELEP",
       .statement = {"SELECT TELEP, COUNT(TELEP) as CTELEP", "FROM T_Horgaszhely", "GROUP BY TELEP"},
       .resultFilter = "TELEP <> '' and CTELEP > 0",
       .caption = "Horgászhely adatok megoszlása /Legk. település szerint/:",
       .countCaption = "Horgászhely adatokban tárolt legközelebbi települések száma",
       .columnTitle = "Legközelebbi település",
       .hintWords = "Legközelebbi település",
       .pie = {.caption = "Legk. település:",
               .totalCaption = "Összes település (egész):",
               .title = "Legközelebbi szerinti megoszlás",
               .sliceLabel = "Legk. telep."}},
      {.globalName = "Form106",
       .field = "TIP",
       .statement = {"SELECT TIP, COUNT(TIP) as CTIP", "FROM T_Felsz", "GROUP BY TIP"},
       .resultFilter = "TIP <> '' and CTIP > 0",
       .caption = "Felszerelés adatok megoszlása /Típus szerint/:",
       .countCaption = "Felszerelés adatokban tárolt típusok száma",
       .columnTitle = "Felszerelés típus",
       .hintWords = "Típus",
       .pie = {.caption = "Típus:",
               .totalCaption = "Összes típus (egész):",
               .title = "Típus szerinti megoszlás",
               .sliceLabel = "Típus"}},
      {.globalName = "Form107",
       .field = "TIP",
       .statement = {"SELECT TIP, COUNT(TIP) as CTIP", "FROM T_Eanyag", "GROUP BY TIP"},
       .resultFilter = "TIP <> '' and CTIP > 0",
       .caption = "Etetőanyag adatok megoszlása /Típus szerint/:",
       .countCaption = "Etetőanyag adatokban tárolt típusok száma",
       .columnTitle = "Etetőanyag típus",
       .hintWords = "Típus",
       .pie = {.caption = "Típus:",
               .totalCaption = "Összes típus (egész):",
               .title = "Típus szerinti megoszlás",
               .sliceLabel = "Típus"}},
      {.globalName = "Form108",
       .field = "TIP",
       .statement = {"SELECT TIP, COUNT(TIP) as CTIP", "FROM T_Csali", "GROUP BY TIP"},
       .resultFilter = "TIP <> '' and CTIP > 0",
       .caption = "Csali adatok megoszlása /Típus szerint/:",
       .countCaption = "Csali adatokban tárolt típusok száma",
       .columnTitle = "Csali típus",
       .hintWords = "Típus",
       .pie = {.caption = "Típus:",
               .totalCaption = "Összes típus (egész):",
               .title = "Típus szerinti megoszlás",
               .sliceLabel = "Típus"}},
  }};
  // The lookup compares globalName with each row's globalName. The result is a reference into the
  // static array, which is what lets GroupCountForm hold member_ by reference.
  return memberNamed(kGroupCountMembers, globalName, {&GroupCountMember::globalName});
}

namespace {

// countField is derived here rather than stored, so renaming a row's field means also changing the
// alias in its statement and resultFilter. For example, TIP only works because the statement reads
// "COUNT(TIP) as CTIP". wrapCaption and storageBooleanWords are set to true for all nine rows.
CountViewParams viewOf(const GroupCountMember &m) {
  return {.name = m.globalName,
          .caption = m.caption,
          .countCaption = m.countCaption,
          .wrapCaption = true,
          .itemField = m.field,
          .countField = QStringLiteral("C") + m.field,
          .columnTitle = m.columnTitle,
          .hintWords = m.hintWords,
          .pie = m.pie,
          .storageBooleanWords = true,
          .rows = {.statement = m.statement, .resultFilter = m.resultFilter}};
}

}  // namespace

GroupCountForm::GroupCountForm(const char *globalName, QWidget *parent)
    : GroupCountForm(groupCountMemberOf(globalName), parent) {}

// member_ points into the static table, so the window never copies its row.
GroupCountForm::GroupCountForm(const GroupCountMember &member, QWidget *parent)
    : CountView(viewOf(member), parent), member_(member) {}

}  // namespace statistics

// These start null, and nothing in this file assigns them.
TForm84 *Form84 = nullptr;
TForm97 *Form97 = nullptr;
TForm98 *Form98 = nullptr;
TForm99 *Form99 = nullptr;
TForm104 *Form104 = nullptr;
TForm105 *Form105 = nullptr;
TForm106 *Form106 = nullptr;
TForm107 *Form107 = nullptr;
TForm108 *Form108 = nullptr;

// Each literal must equal a globalName in the table, because the lookup goes by that name.
TForm84::TForm84(QWidget *parent) : GroupCountForm("Form84", parent) {}
TForm97::TForm97(QWidget *parent) : GroupCountForm("Form97", parent) {}
TForm98::TForm98(QWidget *parent) : GroupCountForm("Form98", parent) {}
TForm99::TForm99(QWidget *parent) : GroupCountForm("Form99", parent) {}
TForm104::TForm104(QWidget *parent) : GroupCountForm("Form104", parent) {}
TForm105::TForm105(QWidget *parent) : GroupCountForm("Form105", parent) {}
TForm106::TForm106(QWidget *parent) : GroupCountForm("Form106", parent) {}
TForm107::TForm107(QWidget *parent) : GroupCountForm("Form107", parent) {}
TForm108::TForm108(QWidget *parent) : GroupCountForm("Form108", parent) {}
