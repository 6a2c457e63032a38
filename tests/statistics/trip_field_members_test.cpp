// The ten trip-field distribution windows: each one's texts, statement and result filter, and
// the rules of the family.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include <memory>

#include "platform/dbctrls/db_grid.h"
#include "platform/dbctrls/db_lookup_combo_box.h"
#include "platform/forms/mask_edit.h"
#include "qstring_print.h"
#include "statistics/trip_field_distribution_form.h"

namespace {

using statistics::TripFieldMember;

// One row of expected texts per trip-field window, in the same order as kTripFieldMembers, since
// the test pairs them by index. Most rows use the same words for both bar fields and both endings.
// Form116 differs in its bar words, and Form117 differs in its endings.
struct Expected {
  const char *form;
  const char *caption;
  const char *countCaption;
  const char *field;
  const char *filter;
  const char *firstColumn;
  const char *pieCaption;
  const char *pieTotal;
  const char *pieTitle;
  const char *pieSlice;
  const char *weightPieTitle;  // the "Halak súlya összesen" pie
  const char *barCaptionWords;
  const char *barTitleWords;
  const char *barEnding;
  const char *chartEnding;
};

// clang-format off
const Expected kExpected[] = {
    {"Form109", "Fogás eredmény adatok megoszlása /Horgászhely szerint/:",
     "Fogás eredmény adatokban tárolt horgászhelyek száma", "HHELY", "HHELY <> '' and CHHELY > 0",
     "Horgász hely",
     "Horgászhely:", "Össz. horgászhely (egész):", "Horgászhely szerinti megoszlás", "Horgászhely",
     "Horgászhely szerinti megoszlás - Halak súlya", "Horgászhely", "Horgászhely",
     " - Horgászhely előfordulása", " - Horgászhely előfordulása"},
    {"Form111", "Fogás eredmény adatok megoszlása /Időjárás szerint/:",
     "Fogás eredmény adatokban tárolt időjárások száma", "IDOJAR", "IDOJAR <> '' and CIDOJAR > 0", "Időjárás",
     "Időjárás:", "Össz. időjárás (egész):", "Időjárás szerinti megoszlás", "Időjárás",
     "Időjárás szerinti megoszlás - Halak súlya", "Időjárás", "Időjárás", " - Időjárás előfordulása",
     " - Időjárás előfordulása"},
    {"Form137", "Fogás eredmény adatok megoszlása /Időjárási front szerint/:",
     "Fogás eredmény adatokban tárolt időjár.-i frontok száma", "METFRONT",
     "METFRONT <> '' and CMETFRONT > 0",
     "Időjárási front", "Időj.-i front:", "Össz. időj.-i front (egész):", "Időj.-i front szerinti megoszlás",
     "Időj.-i front", "Időjárási front szerinti megoszlás - Halak súlya", "Időjárási front",
     "Időjárási front",
     " - Időjárási front előfordulása", " - Időjárási front előfordulása"},
    {"Form112", "Fogás eredmény adatok megoszlása /Vízállás szerint/:",
     "Fogás eredmény adatokban tárolt vízállások száma", "VIZALL", "VIZALL <> '' and CVIZALL > 0", "Vízállás",
     "Vízállás:", "Össz. vízálllás (egész):", "Vízállás szerinti megoszlás", "Vízállás",
     "Vízállás szerinti megoszlás - Halak súlya", "Vízállás", "Vízállás", " - Vízállás előfordulása",
     " - Vízállás előfordulása"},
    {"Form113", "Fogás eredmény adatok megoszlása /Vízhőmérséklet szerint/:",
     "Fogás eredmény adatokban tárolt vízhőmérsékletek száma", "VIZHOM", "VIZHOM <> 0 and CVIZHOM > 0",
     "Vízhőmérséklet", "Vízhőmérséklet:", "Össz. vízhőmérséklet (egész):",
     "Vízhőmérséklet szerinti megoszlás",
     "Vízhöm.", "Vízhőmérséklet szerinti megoszlás - Halak súlya", "Vízhőmérséklet", "Vízhőmérséklet",
     " - Vízhőmérséklet előfordulása", " - Vízhőmérséklet előfordulása"},
    {"Form114", "Fogás eredmény adatok megoszlása /Holdfázis szerint/:",
     "Fogás eredmény adatokban tárolt holdfázisok száma", "HOLDF", "HOLDF <> '' and CHOLDF > 0", "Holdfázis",
     "Holdfázis:", "Össz. holdfázis (egész):", "Holdfázis szerinti megoszlás", "Holdfázis",
     "Holdfázis szerinti megoszlás - Halak súlya", "Holdfázis", "Holdfázis", " - Holdfázis előfordulása",
     " - Holdfázis előfordulása"},
    {"Form138", "Fogás eredmény adatok megoszlása /Légnyomás szerint/:",
     "Fogás eredmény adatokban tárolt légnyomások száma", "LEGNY", "LEGNY <> 0 and CLEGNY > 0", "Légnyomás",
     "Légnyomás:", "Össz. légnyomás (egész):", "Légnyomás szerinti megoszlás", "Légnyom.",
     "Légnyomás szerinti megoszlás - Halak súlya", "Légnyomás", "Légnyomás", " - Légnyomás előfordulása",
     " - Légnyomás előfordulása"},
    {"Form115", "Fogás eredmény adatok megoszlása /Szélirány szerint/:",
     "Fogás eredmény adatokban tárolt szélirányok száma", "SZELIR", "SZELIR <> '' and CSZELIR > 0",
     "Szélirány",
     "Szélirány:", "Össz. szélirány (egész):", "Szélirány szerinti megoszlás", "Szélirány",
     "Szélirány szerinti megoszlás - Halak súlya", "Szélirány", "Szélirány", " - Szélirány előfordulása",
     " - Szélirány előfordulása"},
    {"Form116", "Fogás eredmény adatok megoszlása /Szélerősség szerint/:",
     "Fogás eredmény adatokban tárolt szélerősségek száma", "SZELERO", "SZELERO <> 0 and CSZELERO > 0",
     "Szélerősség", "Szélerő:", "Össz. szélerő (egész):", "Szélerő szerinti megoszlás", "Szélerő",
     "Szélerő szerinti megoszlás - Halak súlya", "Szélerősség", "Szélerő", " - Szélerő előfordulása",
     " - Szélerő előfordulása"},
    {"Form117", "Fogás eredmény adatok megoszlása /Horgászat helye szerint/:",
     "Fogás eredmény adatokban tárolt horgászat helyek száma", "HTORTENT", "HTORTENT <> '' and CHTORTENT > 0",
     "Horgászat történt", "Horgászat történt:", "Össz. horgászat hely (egész):",
     "Horgászat helye szerinti megoszlás", "Horgászat h.", "Horgászat helye szerinti megoszlás - Halak súlya",
     "Horgászat helye", "Horgászat helye", " - Horgász hely előfordulása",
     " - Horgászat helyének előfordulása"},
};
// clang-format on

// The weather window's statement as it stands; every member puts its field for IDOJAR.
const QStringList kWeatherStatement = {
    "SELECT Fogas.IDOJAR, COUNT(Fogas.IDOJAR) as CIDOJAR, SUM(Fogas_halak_ossz.HSZ) as SHSZ, "
    "SUM(Fogas_halak_ossz.HS) as SHS, SUM(Fogas_halak_ossz.NHSZ) as SNHSZ, SUM(Fogas_halak_ossz.NHS) as "
    "SNHS,SUM(Fogas_halak_ossz.EHSZ) as SEHSZ, SUM(Fogas_halak_ossz.EHS) as SEHS",
    "FROM Fogas, Fogas_halak_ossz",
    "WHERE ((\"DAT\" >= :Kezd) AND (\"DAT\" <= :Zar)) and (Fogas.DATTOLIG = Fogas_halak_ossz.DATTOLIG)",
    "GROUP BY Fogas.IDOJAR",
};

// Builds the concrete window for a member name; an unknown name gives nullptr, which the test
// turns into a failure.
std::unique_ptr<statistics::TripFieldDistributionForm> makeForm(const QString &name) {
  if (name == "Form109") return std::make_unique<TForm109>();
  if (name == "Form111") return std::make_unique<TForm111>();
  if (name == "Form137") return std::make_unique<TForm137>();
  if (name == "Form112") return std::make_unique<TForm112>();
  if (name == "Form113") return std::make_unique<TForm113>();
  if (name == "Form114") return std::make_unique<TForm114>();
  if (name == "Form138") return std::make_unique<TForm138>();
  if (name == "Form115") return std::make_unique<TForm115>();
  if (name == "Form116") return std::make_unique<TForm116>();
  if (name == "Form117") return std::make_unique<TForm117>();
  return nullptr;
}

// One pass per member checks that the table rules agree with what the built window shows: caption,
// count label, grid columns, bar texts, pie texts and popup menu.
TEST(TripFieldMembers, EveryWindowHasItsOwnTextsStatementAndFilter) {
  // The sizes must match before indexing, or a longer expected table would read past the member
  // list.
  ASSERT_EQ(std::size(kExpected), statistics::kTripFieldMembers.size());
  for (std::size_t i = 0; i < std::size(kExpected); ++i) {
    const Expected &e = kExpected[i];
    SCOPED_TRACE(e.form);
    const TripFieldMember &m = statistics::kTripFieldMembers[i];
    // ASSERT stops at the first name out of order, because every check below would compare the
    // wrong rows.
    ASSERT_STREQ(m.globalName, e.form);
    EXPECT_EQ(QString::fromUtf8(m.caption), QString::fromUtf8(e.caption));
    EXPECT_EQ(QString::fromUtf8(m.countCaption), QString::fromUtf8(e.countCaption));
    // The filter drops blank results and rows whose count is not positive. Text fields test
    // against '', while VIZHOM, LEGNY and SZELERO test against 0.
    EXPECT_EQ(statistics::tripFieldResultFilter(m), QString::fromUtf8(e.filter));
    QStringList statement = kWeatherStatement;
    // Substring replacement also rewrites the aliases. For LEGNY, "CIDOJAR" becomes "CLEGNY" and
    // the grouping becomes "GROUP BY Fogas.LEGNY", so every statement differs from the weather one
    // only in its field.
    for (QString &line : statement) line.replace("IDOJAR", QString::fromLatin1(e.field));
    // With false, no option condition is added, so the WHERE clause holds only the date bounds and
    // the join.
    EXPECT_EQ(statistics::tripFieldStatement(m, false), statement);
    // kColumnPies[1] is the weight-total pie, the "Halak súlya összesen" entry of the popup.
    EXPECT_EQ(statistics::columnPieTitle(m, statistics::kColumnPies[1]), QString::fromUtf8(e.weightPieTitle));

    const auto form = makeForm(QString::fromLatin1(e.form));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->objectName(), e.form);
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8(e.caption));
    EXPECT_EQ(form->Label3->text(), QString::fromUtf8(e.countCaption));
    // A newly built window shows a count of "0" before any query has run.
    EXPECT_EQ(form->Label4->text(), "0");
    const auto &columns = form->DBGrid1->columns();
    // The statement selects eight values, the field, its count and six fish sums, and the grid has
    // one column for each.
    ASSERT_EQ(columns.size(), 8u);
    EXPECT_EQ(columns[0].field, e.field);
    EXPECT_EQ(columns[0].title, QString::fromUtf8(e.firstColumn));
    // The second column reads the count alias, which is "C" followed by the field, as in the
    // statement.
    EXPECT_EQ(columns[1].field, QStringLiteral("C") + e.field);
    EXPECT_EQ(columns[1].title, "Tárolva");
    const statistics::DistributionTexts texts = form->distributionTexts();
    EXPECT_EQ(texts.captionWords, QString::fromUtf8(e.barCaptionWords));
    EXPECT_EQ(texts.titleWords, QString::fromUtf8(e.barTitleWords));
    EXPECT_EQ(texts.labelColumn, e.field);
    EXPECT_EQ(texts.occurrenceEnding, QString::fromUtf8(e.chartEnding));
    EXPECT_EQ(QString::fromUtf8(m.barEnding), QString::fromUtf8(e.barEnding));
    EXPECT_EQ(QString::fromUtf8(m.occurrence.caption), QString::fromUtf8(e.pieCaption));
    EXPECT_EQ(QString::fromUtf8(m.occurrence.totalCaption), QString::fromUtf8(e.pieTotal));
    EXPECT_EQ(QString::fromUtf8(m.occurrence.title), QString::fromUtf8(e.pieTitle));
    EXPECT_EQ(QString::fromUtf8(m.occurrence.sliceLabel), QString::fromUtf8(e.pieSlice));
    // The grid's popup: the occurrence pie, then the six column pies in pairs.
    QStringList items;
    // Separators are recorded as "-", so the list below checks grouping as well as order.
    for (QAction *a : form->PopupMenu1->actions()) items << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(items, QStringList({"Előfordulás", "-", "Halak száma összesen", "Halak súlya összesen", "-",
                                  "Nemes halak száma", "Nemes halak súlya", "-", "Egyéb halak száma",
                                  "Egyéb halak súlya"}));
  }
}

// Only the options shown here add a condition. Water level filters by place through :Hely, and
// wind strength filters by direction through :Szir.
TEST(TripFieldMembers, TheOptionsAddTheirConditionAndControls) {
  const TripFieldMember &water = statistics::tripFieldMemberOf("Form112");
  const TripFieldMember &wind = statistics::tripFieldMemberOf("Form116");
  // Index 2 is the WHERE line, and the option condition is appended after the join.
  EXPECT_EQ(
      statistics::tripFieldStatement(water, true)[2],
      "WHERE ((\"DAT\" >= :Kezd) AND (\"DAT\" <= :Zar)) and (Fogas.DATTOLIG = Fogas_halak_ossz.DATTOLIG) "
      "and (Fogas.HHELY = :Hely)");
  EXPECT_EQ(
      statistics::tripFieldStatement(wind, true)[2],
      "WHERE ((\"DAT\" >= :Kezd) AND (\"DAT\" <= :Zar)) and (Fogas.DATTOLIG = Fogas_halak_ossz.DATTOLIG) "
      "and (Fogas.SZELIR = :Szir)");
  // A window without an option has no condition to add.
  const TripFieldMember &weather = statistics::tripFieldMemberOf("Form111");
  // For a window without an option, true and false build the same statement.
  EXPECT_EQ(statistics::tripFieldStatement(weather, true), statistics::tripFieldStatement(weather, false));

  // Layout checks: the window with the place option is taller (392 against 384), and the tab order
  // runs from the dates into the place lookup.
  TForm112 place;
  EXPECT_EQ(place.height(), 392);
  EXPECT_EQ(place.CheckBox1->text(), "Horgászhely");
  EXPECT_EQ(place.Label1->text(), "Horgászat dátuma (tól)");
  EXPECT_EQ(place.Label6->text(), "Horgászat dátuma (ig)");
  EXPECT_EQ(place.MaskEdit1->nextInFocusChain(), place.MaskEdit2.get());
  EXPECT_EQ(place.MaskEdit2->nextInFocusChain(), place.DBLookupComboBox1.get());
  TForm116 strength;
  EXPECT_EQ(strength.CheckBox1->text(), "Szélirány");
  EXPECT_EQ(strength.Edit1->maxLength(), 25);
  // In the wind window, focus runs from the text field through both dates to the option check box.
  EXPECT_EQ(strength.Edit1->nextInFocusChain(), strength.MaskEdit1.get());
  EXPECT_EQ(strength.MaskEdit2->nextInFocusChain(), strength.CheckBox1.get());
  TForm111 plain;
  EXPECT_EQ(plain.height(), 384);
  EXPECT_EQ(plain.Label5->text(), "Figyelembe vehető időszak:");
  EXPECT_EQ(plain.Label1->text(), "Horgászat dátuma (tól - ig):");
  // This mask leaves unfilled places as blanks, the form the date-range rule reads, e.g. "2024.5
  // .1 ".
  EXPECT_EQ(plain.MaskEdit1->editMask(), "9999.99.99");
}

// Grid texts are turned back into amounts. The flag chooses the type: true gives a double, even
// for "3", and accepts a decimal comma and an exponent, while false gives an integer. Blank or
// non-numeric text gives no value.
TEST(TripFieldMembers, ColumnTextsReadBackAsNumbers) {
  using statistics::Amount;
  using statistics::columnTextAmount;
  EXPECT_EQ(columnTextAmount("12", false), Amount{std::int64_t{12}});
  EXPECT_EQ(columnTextAmount("6,75", true), Amount{6.75});
  EXPECT_EQ(columnTextAmount("3", true), Amount{3.0});
  EXPECT_EQ(columnTextAmount("1,5E-5", true), Amount{1.5e-5});
  EXPECT_EQ(columnTextAmount("", false), std::nullopt);
  EXPECT_EQ(columnTextAmount("  ", true), std::nullopt);
  EXPECT_EQ(columnTextAmount("x", false), std::nullopt);
}

}  // namespace
