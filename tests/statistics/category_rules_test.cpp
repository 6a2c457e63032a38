// The category dialogs' rules: what "Elkészít" refuses and in which order, how bounds read and
// how categories are labelled; and every member's statement and texts.
#include <gtest/gtest.h>

#include "qstring_print.h"
#include "statistics/category_forms.h"

namespace {

using statistics::categoryMemberOf;

// Builds the ten bound edits of a category dialog, every one holding the same blank text that the
// edit mask leaves behind. Each test then overwrites only the edits it types. By the cases below,
// category n uses edit 2n-2 for its lower bound and 2n-1 for its upper.
std::array<QString, 10> emptyBounds(const char *blank) {
  std::array<QString, 10> b;
  b.fill(QString::fromLatin1(blank));
  return b;
}

// Bounds are read as the mask leaves them, padded with blanks around the member's separator. Only
// blanks plus the separator count as empty. Blanks may surround a number but not split it ("1
// ,5"). A dot is refused where a comma is the separator.
TEST(CategoryRules, BoundsReadAsTypedWithTheDecimalComma) {
  EXPECT_TRUE(statistics::isEmptyBound(QStringLiteral("  ,  "), QLatin1Char(',')));
  EXPECT_TRUE(statistics::isEmptyBound(QStringLiteral("  .  "), QLatin1Char('.')));
  EXPECT_FALSE(statistics::isEmptyBound(QStringLiteral("  ,5 "), QLatin1Char(',')));
  EXPECT_TRUE(statistics::isWellFormedBound(QStringLiteral(" 12,5 "), QLatin1Char(',')));
  EXPECT_FALSE(statistics::isWellFormedBound(QStringLiteral("1 ,5 "), QLatin1Char(',')));
  EXPECT_FALSE(statistics::isWellFormedBound(QStringLiteral("12.01"), QLatin1Char(',')));
  // A side without digits reads as zero, so "  ,5 " gives 0 + 0.5 = 0.5 and "12,  " gives 12 + 0 =
  // 12.0.
  EXPECT_DOUBLE_EQ(statistics::numberBound(QStringLiteral("  ,5 ")), 0.5);
  EXPECT_DOUBLE_EQ(statistics::numberBound(QStringLiteral("12,  ")), 12.0);
  EXPECT_DOUBLE_EQ(statistics::numberBound(QStringLiteral("123,45")), 123.45);
  // The label trims each bound and joins them with " - ", keeping the digits as typed: "0,50"
  // stays "0,50" and is not shortened to "0,5".
  EXPECT_EQ(statistics::categoryLabel(QStringLiteral(" 0,50"), QStringLiteral("  1,5 ")), "0,50 - 1,5");
  // The ordinal carries its Hungarian article: "az" before 1 and 5, "a" before 2 and 4, as these
  // four values show.
  EXPECT_EQ(statistics::categoryOrdinal(1), "az 1.");
  EXPECT_EQ(statistics::categoryOrdinal(2), "a 2.");
  EXPECT_EQ(statistics::categoryOrdinal(4), "a 4.");
  EXPECT_EQ(statistics::categoryOrdinal(5), "az 5.");
}

// Every failure returns the message of the first failing check and an empty category list, even
// when other categories were complete. The format check runs over all five categories before any
// missing-bound check. Format errors take the caption "Hiba történt:", while the others take
// "Hiba:".
TEST(CategoryRules, TheFirstFailingCheckWins) {
  // The weight member separates with a comma, so its bounds are numbers and their order is
  // checked.
  const statistics::CategoryMember &weight = categoryMemberOf("Form86");
  struct Case {
    const char *why;
    // The typed texts are edit index and text pairs, so {9, ...} is the upper bound of category 5.
    std::vector<std::pair<int, const char *>> typed;  // edit index (0-based), text
    const char *message;
    const char *caption;
    // These are the 1-based numbers of the filled categories, listed in category order whatever
    // order they were typed in. The list is empty whenever a message is expected.
    std::vector<int> categories;
  } cases[] = {
      {"nothing given", {}, "Nincs megadva súlykategória !!!", "Hiba:", {}},
      {"a blank in category 5 beats a missing bound in category 1",
       {{0, " 1,5 "}, {9, "1 ,5 "}},
       "Hibás formátumú az 5. súlykategória adat (helyes formátum: 99,99) !!!",
       "Hiba történt:",
       {}},
      {"a blank in category 2",
       {{2, "1 ,5 "}},
       "Hibás formátumú a 2. súlykategória adat (helyes formátum: 99,99) !!!",
       "Hiba történt:",
       {}},
      {"category 2 half given stops category 1 too",
       {{0, " 1,  "}, {1, " 2,  "}, {2, " 3,  "}},
       "A súlykategória alsó és felső értékét is meg kell adni !!!",
       "Hiba:",
       {}},
      {"only the upper bound",
       {{7, " 3,  "}},
       "A súlykategória alsó és felső értékét is meg kell adni !!!",
       "Hiba:",
       {}},
      {"a lower bound above the upper",
       {{0, " 5,5 "}, {1, " 2,  "}},
       "A súlykategória alsó értéke nem lehet nagyobb mint a felső érték !!!",
       "Hiba:",
       {}},
      {"equal bounds pass", {{0, " 1,5 "}, {1, " 1,5 "}}, "", "", {1}},
      {"only category 3", {{4, "  ,5 "}, {5, "12,  "}}, "", "", {3}},
      {"categories in their order", {{8, " 1,  "}, {9, " 2,  "}, {0, " 0,5 "}, {1, " 1,  "}}, "", "", {1, 5}},
  };
  // Each case starts again from ten blank edits, so no typed text carries over into the next case.
  for (const Case &c : cases) {
    std::array<QString, 10> bounds = emptyBounds("  ,  ");
    for (const auto &[i, text] : c.typed) bounds[std::size_t(i)] = QString::fromLatin1(text);
    // A pass is an empty message and an empty caption together with the list of filled categories.
    const statistics::CategoryCheck check = statistics::checkCategories(weight, bounds);
    EXPECT_EQ(check.message, QString::fromUtf8(c.message)) << c.why;
    EXPECT_EQ(check.caption, QString::fromUtf8(c.caption)) << c.why;
    EXPECT_EQ(check.categories, c.categories) << c.why;
  }
}

// For the season member (separator '.') bounds are "MM.DD" texts. "12.01" above "02.28" still
// passes because their order is never compared. Then "0 .28" in edit 3, the upper bound of
// category 2, is reported with the ordinal "a 2.".
TEST(CategoryRules, ClosedSeasonBoundsAreTextsAndTheirOrderIsNotAsked) {
  const statistics::CategoryMember &start = categoryMemberOf("Form100");
  std::array<QString, 10> bounds = emptyBounds("  .  ");
  bounds[0] = QStringLiteral("12.01");
  bounds[1] = QStringLiteral("02.28");
  EXPECT_EQ(statistics::checkCategories(start, bounds).categories, std::vector<int>{1});
  bounds[3] = QStringLiteral("0 .28");
  bounds[2] = QStringLiteral("01.01");
  const statistics::CategoryCheck check = statistics::checkCategories(start, bounds);
  EXPECT_EQ(check.message,
            "Hibás formátumú a 2. tilalmi időszak kategória adat (helyes formátum: 99.99) !!!");
  EXPECT_EQ(check.caption, "Hiba történt:");
  // A comma has no place in a day of the year.
  bounds[3] = QStringLiteral("02,28");
  // The dot member refuses a comma just as the comma members refuse a dot, so "02,28" still fails.
  EXPECT_FALSE(statistics::checkCategories(start, bounds).message.isEmpty());
}

// A season whose lower day comes after its upper day, such as 12.01 to 02.28, runs across New
// Year. Its WHERE line then joins the two comparisons with OR, so December and January–February
// fish both match. Equal days and 01.01–12.31 do not wrap. Blanks around a bound are trimmed
// before the comparison, as " 11.15" shows.
TEST(CategoryRules, AClosedSeasonFromLateInTheYearToEarlyRunsAcrossTheYearEnd) {
  const statistics::CategoryMember &start = categoryMemberOf("Form100");
  const statistics::CategoryMember &end = categoryMemberOf("Form102");
  const statistics::CategoryMember &weight = categoryMemberOf("Form86");
  const struct {
    const statistics::CategoryMember *member;
    const char *lower, *upper;
    bool wraps;
  } cases[] = {
      {&start, "12.01", "02.28", true},
      {&end, " 11.15", "01.31 ", true},
      {&start, "03.01", "04.30", false},
      {&start, "05.01", "05.01", false},
      {&start, "01.01", "12.31", false},
      // Not a day of the year as typed: compared as typed, as before.
      {&start, "3.01", "04.30", false},
      {&start, "12.1", "02.28", false},
      // Numbers never wrap (their order is refused before the count).
      {&weight, "12,01", "02,28", false},
  };
  // Each case checks both the wrap decision and the statement that is built from it.
  for (const auto &c : cases) {
    const QString lower = QString::fromLatin1(c.lower), upper = QString::fromLatin1(c.upper);
    EXPECT_EQ(statistics::categoryWrapsYearEnd(*c.member, lower, upper), c.wraps)
        << c.lower << " - " << c.upper;
    // The statement always has four lines. Only the WHERE line, index 2, is expected to differ
    // from the member's stored statement, while the first line stays the member's own select.
    const QStringList lines = statistics::categoryStatement(*c.member, lower, upper);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], c.member->statement[0]);
    EXPECT_EQ(lines[2], c.wraps ? QStringLiteral("WHERE (%1 >= :Kezd) OR (%1 <= :Zar)").arg(c.member->field)
                                : c.member->statement[2])
        << c.lower << " - " << c.upper;
  }
}

// For number members, null and every zero count as not given: a double, an integer or the text
// "0". The fish windows store zero for an empty measure. For text members, only null or blank text
// counts as missing, so "00.00" is a real value.
TEST(CategoryRules, AFishWithoutAValueFallsInNoCategory) {
  const statistics::CategoryMember &weight = categoryMemberOf("Form86");
  const statistics::CategoryMember &season = categoryMemberOf("Form100");
  const struct {
    const statistics::CategoryMember *member;
    storage::Value value;
    bool given;
  } cases[] = {
      {&weight, storage::Value{}, false},
      // What the fish windows store for a measure left empty.
      {&weight, storage::Value{0.0}, false},
      {&weight, storage::Value{std::int64_t{0}}, false},
      {&weight, storage::Value{QStringLiteral("0")}, false},
      {&weight, storage::Value{0.25}, true},
      {&weight, storage::Value{std::int64_t{3}}, true},
      {&season, storage::Value{}, false},
      {&season, storage::Value{QStringLiteral("  ")}, false},
      {&season, storage::Value{QStringLiteral("00.00")}, true},
      {&season, storage::Value{QStringLiteral("12.15")}, true},
  };
  // The case index goes to the failure output, because the rows themselves carry no name.
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(statistics::categoryValueGiven(*cases[i].member, cases[i].value), cases[i].given)
        << "case " << i;
}

// Every member against its texts as the windows show them.
TEST(CategoryRules, TheSixMembers) {
  // There is one row per member, holding its dialog and view window names, field, mask, statement
  // start and every text the windows show.
  struct Expected {
    const char *dialog, *view, *field, *mask, *first;
    const char *noCategory, *format, *both, *order;
    const char *dialogCaption, *viewCaption, *countCaption, *columnTitle;
    const char *pieCaption, *pieTotal, *pieTitle, *slice;
  } expected[] = {
      {"Form86", "Form87", "SULY", "99,99;1;_", "SELECT SULY,  COUNT(SULY) as CSULY, SUM(SULY) as SSULY",
       "Nincs megadva súlykategória !!!",
       "Hibás formátumú az 1. súlykategória adat (helyes formátum: 99,99) !!!",
       "A súlykategória alsó és felső értékét is meg kell adni !!!",
       "A súlykategória alsó értéke nem lehet nagyobb mint a felső érték !!!", "Súlykategóriák megadása:",
       "Hal adatok megoszlása /Legn. súlykategóriák szerint/:", "Súly kategóriák száma", "Súlykategória",
       "Súlykategória:", "Összes súlykat. (egész):", "Súlykategóriák szerinti megoszlás", "Súlykat."},
      {"Form88", "Form89", "HOSSZ", "999,99;1;_",
       "SELECT HOSSZ,  COUNT(HOSSZ) as CHOSSZ, SUM(HOSSZ) as SHOSSZ", "Nincs megadva hossz kategória !!!",
       "Hibás formátumú az 1. hossz kategória adat (helyes formátum: 999,99) !!!",
       "A hossz kategória alsó és felső értékét is meg kell adni !!!",
       "A hossz kategória alsó értéke nem lehet nagyobb mint a felső érték !!!", "Hossz kategóriák megadása:",
       "Hal adatok megoszlása /Legn. hossz kategóriák szerint/:", "Hossz kategóriák száma", "Hossz kategória",
       "Hossz kategória:", "Összes hossz kat. (egész):", "Hossz kategóriák szerinti megoszlás", "Hossz kat."},
      {"Form90", "Form94", "MKORL", "999,99;1;_",
       "SELECT MKORL,  COUNT(MKORL) as CMKORL, SUM(MKORL) as SMKORL",
       "Nincs megadva méret korlát kategória !!!",
       "Hibás formátumú az 1. méret korlát kategória adat (helyes formátum: 999,99) !!!",
       "A méret korlát kategória alsó és felső értékét is meg kell adni !!!",
       "A méret korlát kategória alsó értéke nem lehet nagyobb mint a felső érték !!!",
       "Méret korlát kategóriák megadása:", "Hal adatok megoszlása /Méret korlát kategóriák szerint/:",
       "Méret korlát kategóriák száma", "Méret korlát kategória", "Méret korl. kategória:",
       "Összes mér. k. k. (egész):", "Méret korlát kategóriák szerinti megoszlás", "Mér. korl. kat."},
      {"Form95", "Form96", "SKORL", "99,99;1;_",
       "SELECT SKORL,  COUNT(SKORL) as CSKORL, SUM(SKORL) as SSKORL",
       "Nincs megadva súly korlát kategória !!!",
       "Hibás formátumú az 1. súly korlát kategória adat (helyes formátum: 99,99) !!!",
       "A súly korlát kategória alsó és felső értékét is meg kell adni !!!",
       "A súly korlát kategória alsó értéke nem lehet nagyobb mint a felső érték !!!",
       "Súly korlát kategóriák megadása:", "Hal adatok megoszlása /Súly korlát kategóriák szerint/:",
       "Súly korlát kategóriák száma", "Súly korlát kategória", "Súly korlát kategória:",
       "Összes súly k. k. (egész):", "Súly korlát kategóriák szerinti megoszlás", "Súly korl. k."},
      {"Form100", "Form101", "TIDOSZK", "99.99;1;_", "SELECT TIDOSZK,  COUNT(TIDOSZK) as CTIDOSZK",
       "Nincs megadva tilalmi időszak kategória !!!",
       "Hibás formátumú az 1. tilalmi időszak kategória adat (helyes formátum: 99.99) !!!",
       "A tilalmi időszak kategória alsó és felső értékét is meg kell adni !!!", "",
       "Tilalmi időszak kategóriák megadása:", "Hal adatok megoszlása /Tilalmi időszak kategóriák szerint/:",
       "Tilalmi időszak kategóriák száma", "Tilalmi időszak kategória", "Til. idősz. kategória:",
       "Összes t. id. k. (egész):", "Tilalmi időszak kezdete kategóriák szerinti megoszlás", "T. idősz. k."},
      {"Form102", "Form103", "TIDOSZV", "99.99;1;_", "SELECT TIDOSZV, COUNT(TIDOSZV) as CTIDOSZV",
       "Nincs megadva tilalmi időszak kategória !!!",
       "Hibás formátumú az 1. tilalmi időszak kategória adat (helyes formátum: 99.99) !!!",
       "A tilalmi időszak kategória alsó és felső értékét is meg kell adni !!!", "",
       "Tilalmi időszak kategóriák megadása:", "Hal adatok megoszlása /Tilalmi időszak kategóriák szerint/:",
       "Tilalmi időszak kategóriák száma", "Tilalmi időszak kategória", "Til. idősz. kategória:",
       "Összes t. id. k. (egész):", "Tilalmi időszak vége kategóriák szerinti megoszlás", "T. idősz. k."},
  };
  // Exactly six members exist, and each one is checked against exactly one row.
  ASSERT_EQ(statistics::kCategoryMembers.size(), std::size(expected));
  for (const Expected &e : expected) {
    const statistics::CategoryMember &m = categoryMemberOf(e.dialog);
    // The view window name must resolve to the very same member object as the dialog name, which
    // the test checks by comparing addresses.
    EXPECT_EQ(&categoryMemberOf(e.view), &m) << e.view;
    const QString f = QString::fromLatin1(e.field);
    EXPECT_EQ(m.field, f);
    EXPECT_EQ(m.editMask, QString::fromLatin1(e.mask)) << e.dialog;
    // Apart from the select line, every statement is the same four-line shape over T_hal, with the
    // named parameters :Kezd and :Zar. The select of the two season members has no SUM column, and
    // the select of Form102 has a single space after its field.
    EXPECT_EQ(m.statement, QStringList({QString::fromLatin1(e.first), "FROM T_hal",
                                        QStringLiteral("WHERE (%1 >= :Kezd) AND (%1 <= :Zar)").arg(f),
                                        QStringLiteral("GROUP BY %1").arg(f)}))
        << e.dialog;
    EXPECT_EQ(m.noCategory, QString::fromUtf8(e.noCategory)) << e.dialog;
    // formatMessage keeps a %1 placeholder for the ordinal, so filling in the ordinal of 1
    // produces the "az 1." message.
    EXPECT_EQ(m.formatMessage.arg(statistics::categoryOrdinal(1)), QString::fromUtf8(e.format)) << e.dialog;
    EXPECT_EQ(m.bothBounds, QString::fromUtf8(e.both)) << e.dialog;
    // The order message is empty for both season members, which fits their bounds never being
    // compared.
    EXPECT_EQ(m.order, QString::fromUtf8(e.order)) << e.dialog;
    EXPECT_EQ(m.dialogCaption, QString::fromUtf8(e.dialogCaption)) << e.dialog;
    EXPECT_EQ(m.viewCaption, QString::fromUtf8(e.viewCaption)) << e.dialog;
    EXPECT_EQ(m.countCaption, QString::fromUtf8(e.countCaption)) << e.dialog;
    EXPECT_EQ(m.columnTitle, QString::fromUtf8(e.columnTitle)) << e.dialog;
    EXPECT_EQ(m.pie.caption, QString::fromUtf8(e.pieCaption)) << e.dialog;
    EXPECT_EQ(m.pie.totalCaption, QString::fromUtf8(e.pieTotal)) << e.dialog;
    EXPECT_EQ(m.pie.title, QString::fromUtf8(e.pieTitle)) << e.dialog;
    EXPECT_EQ(m.pie.sliceLabel, QString::fromUtf8(e.slice)) << e.dialog;
    // The member's kind follows its separator: a dot makes it Text and a comma makes it Number.
    EXPECT_EQ(m.kind, m.separator == QLatin1Char('.') ? statistics::CategoryKind::Text
                                                      : statistics::CategoryKind::Number)
        << e.dialog;
  }
}

}  // namespace
