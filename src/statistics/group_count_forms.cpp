#include "statistics/group_count_forms.h"

#include <stdexcept>

#include "datastore/data_module.h"
#include "platform/dbctrls/data_source.h"
#include "platform/forms/form_helpers.h"
#include "platform/storage/query.h"

TForm84 *Form84 = nullptr;
TForm97 *Form97 = nullptr;
TForm98 *Form98 = nullptr;
TForm99 *Form99 = nullptr;
TForm104 *Form104 = nullptr;
TForm105 *Form105 = nullptr;
TForm106 *Form106 = nullptr;
TForm107 *Form107 = nullptr;
TForm108 *Form108 = nullptr;

namespace statistics {

namespace {

const ShareTexts kTypePie = {QStringLiteral("Típus:"), QStringLiteral("Összes típus (egész):"),
                             QStringLiteral("Típus szerinti megoszlás"), QStringLiteral("Típus")};

}  // namespace

const std::vector<GroupCountMember> &GroupCountMembers() {
  static const std::vector<GroupCountMember> members = {
      {"Form84",
       QStringLiteral("T_Hal"),
       QStringLiteral("RENDSZT"),
       {QStringLiteral("SELECT RENDSZT, COUNT(RENDSZT) as CRENDSZT"), QStringLiteral("FROM T_Hal"),
        QStringLiteral("GROUP BY RENDSZT")},
       QStringLiteral("RENDSZT <> '' and CRENDSZT > 0"),
       QStringLiteral("Hal adatok megoszlása /Rendsz. t.-i besorolás szerint/:"),
       QStringLiteral("Hal adatokban tárolt rendszertani besorolások száma"),
       QStringLiteral("Rendszertani besorolás"),
       QStringLiteral("Rendszertani besorolás"),
       {QStringLiteral("Rendszt.-i besorolás:"), QStringLiteral("Összes r.t.-i bes. (egész):"),
        QStringLiteral("Rendszertani besorolás szerinti megoszlás"), QStringLiteral("R. bes.")}},
      {"Form97",
       QStringLiteral("T_Hal"),
       QStringLiteral("IVARE"),
       {QStringLiteral("SELECT IVARE, COUNT(IVARE) as CIVARE"), QStringLiteral("FROM T_Hal"),
        QStringLiteral("GROUP BY IVARE")},
       QStringLiteral("IVARE <> 0 and CIVARE > 0"),
       QStringLiteral("Hal adatok megoszlása /Ivarérettség kora szerint/:"),
       QStringLiteral("Hal adatokban tárolt ivarérettségi korok száma"),
       QStringLiteral("Ivarérettség kora [év]"),
       QStringLiteral("Ivarérettségi kor"),
       {QStringLiteral("Ivarérettség kora:"), QStringLiteral("Összes iv. ér. k. (egész):"),
        QStringLiteral("Ivarérettség kora szerinti megoszlás"), QStringLiteral("Ivarér. k.")}},
      {"Form98",
       QStringLiteral("T_Hal"),
       QStringLiteral("VEDETT"),
       {QStringLiteral("SELECT VEDETT, COUNT(VEDETT) as CVEDETT"), QStringLiteral("FROM T_Hal"),
        QStringLiteral("GROUP BY VEDETT")},
       QStringLiteral("CVEDETT > 0"),
       QStringLiteral("Hal adatok megoszlása /Védettség szerint/:"),
       QStringLiteral("Hal adatokban tárolt védettség típusok száma"),
       QStringLiteral("Védett"),
       QStringLiteral("Védettség"),
       {QStringLiteral("Védettség:"), QStringLiteral("Összes védettség (egész):"),
        QStringLiteral("Védettség szerinti megoszlás"), QStringLiteral("Védettség")}},
      {"Form99",
       QStringLiteral("T_Hal"),
       QStringLiteral("NEMES"),
       {QStringLiteral("SELECT NEMES, COUNT(NEMES) as CNEMES"), QStringLiteral("FROM T_Hal"),
        QStringLiteral("GROUP BY NEMES")},
       QStringLiteral("CNEMES > 0"),
       QStringLiteral("Hal adatok megoszlása /Család szerint/:"),
       QStringLiteral("Hal adatokban tárolt család típusok száma"),
       QStringLiteral("Család"),
       QStringLiteral("Család"),
       {QStringLiteral("Család:"), QStringLiteral("Összes család (egész):"),
        QStringLiteral("Család szerinti megoszlás"), QStringLiteral("Család")}},
      {"Form104",
       QStringLiteral("T_Horgaszhely"),
       QStringLiteral("VIZT"),
       {QStringLiteral("SELECT VIZT, COUNT(VIZT) as CVIZT"), QStringLiteral("FROM T_Horgaszhely"),
        QStringLiteral("GROUP BY VIZT")},
       QStringLiteral("VIZT <> '' and CVIZT > 0"),
       QStringLiteral("Horgászhely adatok megoszlása /Vízterület szerint/:"),
       QStringLiteral("Horgászhely adatokban tárolt vízterületek száma"),
       QStringLiteral("Vízterület"),
       QStringLiteral("Vízterület"),
       {QStringLiteral("Vízterület:"), QStringLiteral("Összes vízterület (egész):"),
        QStringLiteral("Vízterület szerinti megoszlás"), QStringLiteral("Vízterület")}},
      {"Form105",
       QStringLiteral("T_Horgaszhely"),
       QStringLiteral("TELEP"),
       {QStringLiteral("SELECT TELEP, COUNT(TELEP) as CTELEP"), QStringLiteral("FROM T_Horgaszhely"),
        QStringLiteral("GROUP BY TELEP")},
       QStringLiteral("TELEP <> '' and CTELEP > 0"),
       QStringLiteral("Horgászhely adatok megoszlása /Legk. település szerint/:"),
       QStringLiteral("Horgászhely adatokban tárolt legközelebbi települések száma"),
       QStringLiteral("Legközelebbi település"),
       QStringLiteral("Legközelebbi település"),
       {QStringLiteral("Legk. település:"), QStringLiteral("Összes település (egész):"),
        QStringLiteral("Legközelebbi szerinti megoszlás"), QStringLiteral("Legk. telep.")}},
      {"Form106",
       QStringLiteral("T_Felsz"),
       QStringLiteral("TIP"),
       {QStringLiteral("SELECT TIP, COUNT(TIP) as CTIP"), QStringLiteral("FROM T_Felsz"),
        QStringLiteral("GROUP BY TIP")},
       QStringLiteral("TIP <> '' and CTIP > 0"),
       QStringLiteral("Felszerelés adatok megoszlása /Típus szerint/:"),
       QStringLiteral("Felszerelés adatokban tárolt típusok száma"),
       QStringLiteral("Felszerelés típus"),
       QStringLiteral("Típus"),
       kTypePie},
      {"Form107",
       QStringLiteral("T_Eanyag"),
       QStringLiteral("TIP"),
       {QStringLiteral("SELECT TIP, COUNT(TIP) as CTIP"), QStringLiteral("FROM T_Eanyag"),
        QStringLiteral("GROUP BY TIP")},
       QStringLiteral("TIP <> '' and CTIP > 0"),
       QStringLiteral("Etetőanyag adatok megoszlása /Típus szerint/:"),
       QStringLiteral("Etetőanyag adatokban tárolt típusok száma"),
       QStringLiteral("Etetőanyag típus"),
       QStringLiteral("Típus"),
       kTypePie},
      {"Form108",
       QStringLiteral("T_Csali"),
       QStringLiteral("TIP"),
       {QStringLiteral("SELECT TIP, COUNT(TIP) as CTIP"), QStringLiteral("FROM T_Csali"),
        QStringLiteral("GROUP BY TIP")},
       QStringLiteral("TIP <> '' and CTIP > 0"),
       QStringLiteral("Csali adatok megoszlása /Típus szerint/:"),
       QStringLiteral("Csali adatokban tárolt típusok száma"),
       QStringLiteral("Csali típus"),
       QStringLiteral("Típus"),
       kTypePie},
  };
  return members;
}

const GroupCountMember &GroupCountMemberOf(const char *globalName) {
  for (const GroupCountMember &m : GroupCountMembers())
    if (qstrcmp(m.globalName, globalName) == 0) return m;
  throw std::out_of_range(globalName);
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

TForm84::TForm84(QWidget *parent) : GroupCountForm(statistics::GroupCountMemberOf("Form84"), parent) {}
TForm97::TForm97(QWidget *parent) : GroupCountForm(statistics::GroupCountMemberOf("Form97"), parent) {}
TForm98::TForm98(QWidget *parent) : GroupCountForm(statistics::GroupCountMemberOf("Form98"), parent) {}
TForm99::TForm99(QWidget *parent) : GroupCountForm(statistics::GroupCountMemberOf("Form99"), parent) {}
TForm104::TForm104(QWidget *parent) : GroupCountForm(statistics::GroupCountMemberOf("Form104"), parent) {}
TForm105::TForm105(QWidget *parent) : GroupCountForm(statistics::GroupCountMemberOf("Form105"), parent) {}
TForm106::TForm106(QWidget *parent) : GroupCountForm(statistics::GroupCountMemberOf("Form106"), parent) {}
TForm107::TForm107(QWidget *parent) : GroupCountForm(statistics::GroupCountMemberOf("Form107"), parent) {}
TForm108::TForm108(QWidget *parent) : GroupCountForm(statistics::GroupCountMemberOf("Form108"), parent) {}
