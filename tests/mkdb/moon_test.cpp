// Moon phases and pictures of the shipped moon tables.
#include "moon.h"
#include "qstring_print.h"

#include <gtest/gtest.h>
#include <libnova/lunar.h>

#include <QColor>
#include <QTimeZone>

namespace {

mkdb::MoonDay dayOf(const QList<mkdb::MoonDay> &days, QDate date) {
  for (const auto &d : days)
    if (d.date == date) return d;
  ADD_FAILURE() << "no day " << date.toString(Qt::ISODate).toStdString();
  return {};
}

}  // namespace

TEST(Moon, JulianDayOfBudapestMidnight) {
  // Noon on 2000-01-01 UTC gives exactly 2451545.0, so julianDay counts whole days from noon. In
  // the next check, 2460334.5 is 2024-01-25 00:00 UTC, and Budapest midnight in winter lies one
  // hour before it.
  EXPECT_DOUBLE_EQ(mkdb::julianDay(QDateTime(QDate(2000, 1, 1), QTime(12, 0), QTimeZone::utc())), 2451545.0);
  // Winter: CET, 23:00 UTC the day before; summer: CEST, 22:00 UTC.
  EXPECT_DOUBLE_EQ(mkdb::julianDay(mkdb::budapestMidnight(QDate(2024, 1, 25))), 2460334.5 - 1.0 / 24.0);
  // 2460492.5 is 2024-07-01 00:00 UTC; Budapest midnight in summer lies two hours before it.
  EXPECT_DOUBLE_EQ(mkdb::julianDay(mkdb::budapestMidnight(QDate(2024, 7, 1))), 2460492.5 - 2.0 / 24.0);
}

TEST(Moon, KnownFullAndNewMoonsWithTheirDirection) {
  // Both ends are included: 8 to 28 January is 21 days.
  const auto days = mkdb::computeMoonDays(QDate(2024, 1, 8), QDate(2024, 1, 28));
  ASSERT_EQ(days.size(), 21);
  EXPECT_EQ(days.first().date, QDate(2024, 1, 8));
  EXPECT_EQ(days.last().date, QDate(2024, 1, 28));

  // Full moon 2024-01-25 17:54 UTC.
  EXPECT_GE(dayOf(days, QDate(2024, 1, 25)).phase, 98);
  EXPECT_GE(dayOf(days, QDate(2024, 1, 26)).phase, 98);
  // Budapest midnight of the 25th is 23:00 UTC on the 24th, before the 17:54 full moon, so it is
  // still waxing. Midnight of the 26th comes after the full moon, so it is waning.
  EXPECT_TRUE(dayOf(days, QDate(2024, 1, 24)).waxing);
  EXPECT_TRUE(dayOf(days, QDate(2024, 1, 25)).waxing);
  EXPECT_FALSE(dayOf(days, QDate(2024, 1, 26)).waxing);
  EXPECT_FALSE(dayOf(days, QDate(2024, 1, 27)).waxing);
  // New moon 2024-01-11 11:57 UTC.
  EXPECT_LE(dayOf(days, QDate(2024, 1, 11)).phase, 2);
  EXPECT_LE(dayOf(days, QDate(2024, 1, 12)).phase, 2);
  // The same turn at the new moon: midnight of the 11th (23:00 UTC on the 10th) is before 11:57
  // UTC, so it is waning; midnight of the 12th is after it.
  EXPECT_FALSE(dayOf(days, QDate(2024, 1, 10)).waxing);
  EXPECT_FALSE(dayOf(days, QDate(2024, 1, 11)).waxing);
  EXPECT_TRUE(dayOf(days, QDate(2024, 1, 12)).waxing);
  // First quarter 2024-01-18 03:53 UTC: about half lit.
  EXPECT_NEAR(dayOf(days, QDate(2024, 1, 18)).phase, 48, 4);

  // Full moon of the lunar eclipse 2000-01-21 04:40 UTC.
  const auto eclipse = mkdb::computeMoonDays(QDate(2000, 1, 21), QDate(2000, 1, 21));
  // A one-day range gives one record. Budapest midnight of the 21st lies about six hours before
  // the exact full moon, and the phase is still expected to be the top value 100.
  ASSERT_EQ(eclipse.size(), 1);
  EXPECT_EQ(eclipse.first().phase, 100);
}

TEST(Moon, WaxingFlagAgreesWithTheSlopeAtMidnightAllYear) {
  const auto days = mkdb::computeMoonDays(QDate(2023, 1, 1), QDate(2024, 12, 31));
  // 365 days of 2023 plus 366 of the leap year 2024.
  ASSERT_EQ(days.size(), 731);
  int checked = 0;
  for (const auto &d : days) {
    if (d.phase == 0 || d.phase == 100) continue;  // no direction is shown for these
    const double jd = mkdb::julianDay(mkdb::budapestMidnight(d.date));
    // The lunar disk value is compared with its value 0.01 day (about 14 minutes) later, so rising
    // means the lit fraction grows at that midnight.
    const bool rising = ln_get_lunar_disk(jd + 0.01) > ln_get_lunar_disk(jd);
    EXPECT_EQ(d.waxing, rising) << d.date.toString(Qt::ISODate).toStdString();
    ++checked;
  }
  // Guards against the skip above passing nearly every day unchecked.
  EXPECT_GT(checked, 600);
}

TEST(Moon, PicturesLightTheSunwardSide) {
  const QColor lit(0xf4, 0xec, 0xc8);
  auto isLit = [&](const QImage &img, int x) {
    const QColor c = img.pixelColor(x, img.height() / 2);
    // Only red and blue are compared, within 30, on the middle row.
    return qAbs(c.red() - lit.red()) < 30 && qAbs(c.blue() - lit.blue()) < 30;
  };
  struct Case {
    int phase;
    bool waxing, leftLit, rightLit;
  };
  // Waxing lights the right edge and waning the left; 100 lights both edges and 0 lights neither,
  // whatever the direction.
  for (const Case &c :
       {Case{25, true, false, true}, Case{25, false, true, false}, Case{75, true, false, true},
        Case{75, false, true, false}, Case{100, true, true, true}, Case{0, false, false, false}}) {
    const QImage img = mkdb::drawMoon(c.phase, c.waxing);
    SCOPED_TRACE(testing::Message() << c.phase << (c.waxing ? " waxing" : " waning"));
    EXPECT_EQ(img.size(), QSize(64, 64));
    EXPECT_EQ(isLit(img, 5), c.leftLit);
    // x = 5 and x = 58 lie just inside the left and right edges of the 64-pixel picture.
    EXPECT_EQ(isLit(img, 58), c.rightLit);
    // The corner lies outside the disc and must stay fully transparent.
    EXPECT_EQ(img.pixelColor(0, 0).alpha(), 0);  // outside the disc
  }
  // The lit width across the middle grows with the phase.
  auto litPixels = [&](const QImage &img) {
    int n = 0;
    // Counts lit pixels along the middle row, one scan line of the picture.
    for (int x = 0; x < img.width(); ++x) n += isLit(img, x) ? 1 : 0;
    return n;
  };
  EXPECT_LT(litPixels(mkdb::drawMoon(10, true)), litPixels(mkdb::drawMoon(40, true)));
  EXPECT_LT(litPixels(mkdb::drawMoon(40, true)), litPixels(mkdb::drawMoon(80, true)));
}
