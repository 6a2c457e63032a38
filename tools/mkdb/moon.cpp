/*
 * Computes the moon's illuminated fraction at each Budapest midnight with libnova and decides for
 * each day whether the moon is waxing. The result is written into SQLite, together with a drawn
 * disc for each distinct phase. computeMoonDays produces the MoonDay list that fillMoonTables
 * stores, and drawMoon with pngBytes turns each distinct (phase, waxing) pair into a PNG blob.
 * Dates reach libnova as Julian days through UTC milliseconds, so daylight saving is settled by
 * the time zone alone.
 */
#include "moon.h"

#include "sqlite_statement.h"

#include <libnova/lunar.h>
#include <sqlite3.h>

#include <QBuffer>
#include <QPainter>
#include <QPainterPath>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace mkdb {

namespace {

// Julian day of 1970-01-01 00:00 UTC; with 86 400 000 ms per day, one day after the epoch gives
// 2440588.5.
constexpr double kUnixEpochJd = 2440587.5;
constexpr double kMsecsPerDay = 86400000.0;
// Step of the direct waxing test where consecutive days do not settle it.
constexpr double kSlopeStepDays = 1.0 / 24.0;

int roundedPercent(double fraction) {
  // nearbyint follows the current rounding mode, by default to nearest with halves to even: a
  // fraction of 0.125 gives 12.5, which becomes 12.
  return int(std::nearbyint(fraction * 100.0));
}

QByteArray pngBytes(const QImage &image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

}  // namespace

QDate firstMoonDay() {
  return QDate(1900, 1, 1);
}
QDate lastMoonDay() {
  return QDate(2100, 12, 31);
}

double julianDay(const QDateTime &moment) {
  // Example: Budapest midnight of 2026-01-01 is 23:00 UTC on the day before (CET, UTC+1), so its
  // Julian day is 2461041.4583.
  return kUnixEpochJd + double(moment.toMSecsSinceEpoch()) / kMsecsPerDay;
}

QDateTime budapestMidnight(QDate day) {
  // The zone object is built once and reused for every day.
  static const QTimeZone budapest("Europe/Budapest");
  return QDateTime(day, QTime(0, 0), budapest);
}

QList<MoonDay> computeMoonDays(QDate first, QDate last) {
  const qint64 count = first.daysTo(last) + 1;
  // A last day before the first gives an empty list.
  if (count <= 0) return {};
  // Illuminated fraction at the midnights from the day before `first` to the day after
  // `last`: three consecutive values that rise (or fall) settle the direction of the
  // middle day; only near new and full moon is the slope sampled directly.
  std::vector<double> jd(size_t(count) + 2), disk(size_t(count) + 2);
  for (qint64 i = 0; i < count + 2; ++i) {
    // Index i holds the day first + i − 1, so indices 0 and count + 1 are the neighbouring days
    // just outside the range.
    jd[size_t(i)] = julianDay(budapestMidnight(first.addDays(i - 1)));
    disk[size_t(i)] = ln_get_lunar_disk(jd[size_t(i)]);
  }
  QList<MoonDay> days;
  days.reserve(count);
  for (qint64 i = 0; i < count; ++i) {
    const double before = disk[size_t(i)], now = disk[size_t(i) + 1], after = disk[size_t(i) + 2];
    bool waxing;
    if (before < now && now < after)
      waxing = true;
    else if (before > now && now > after)
      waxing = false;
    else
      waxing = ln_get_lunar_disk(jd[size_t(i) + 1] + kSlopeStepDays) > now;
    days.append({first.addDays(i), roundedPercent(now), waxing});
  }
  return days;
}

QImage drawMoon(int phase, bool waxing, int size) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);

  // Two pixels are left free at the edge; at size 64 the radius is 30 around (32, 32).
  const double r = size / 2.0 - 2.0;
  const QPointF c(size / 2.0, size / 2.0);
  const QRectF disc(c.x() - r, c.y() - r, 2 * r, 2 * r);
  painter.setBrush(QColor(0x3a, 0x3a, 0x44));
  painter.drawEllipse(disc);

  // The lit half on the sun's side, widened or narrowed by the half-ellipse of the terminator.
  QPainterPath half;
  half.moveTo(c.x(), c.y() - r);
  // Qt angles run counterclockwise from three o'clock, so starting at the top and sweeping −180
  // passes the right side: a waxing moon is lit on the right.
  half.arcTo(disc, 90, waxing ? -180 : 180);
  half.closeSubpath();
  const double k = std::clamp(phase, 0, 100) / 100.0;
  // The terminator's half-width falls from r at phase 0 to 0 at 50 and rises back to r at 100. At
  // phase 25 it is 15 on a radius of 30, and that ellipse is cut from the lit half, leaving a
  // crescent. At 75 the same ellipse is added, giving a gibbous disc, and at 0 the whole half is
  // removed.
  const double a = std::abs(1.0 - 2.0 * k) * r;
  QPainterPath terminator;
  terminator.addEllipse(QRectF(c.x() - a, c.y() - r, 2 * a, 2 * r));
  const QPainterPath lit = k >= 0.5 ? half.united(terminator) : half.subtracted(terminator);
  painter.setBrush(QColor(0xf4, 0xec, 0xc8));
  painter.drawPath(lit);
  return image;
}

void fillMoonTables(sqlite3 *db, const QList<MoonDay> &days) {
  Statement day = prepare(db, "INSERT INTO T_Holdf (DAT, PHASE, NOV) VALUES (?1, ?2, ?3)");
  // The ordered set keeps each (phase, waxing) pair once, so T_Holdfk gets one picture per pair,
  // stored in ascending phase order.
  std::set<std::pair<int, bool>> pairs;
  for (const MoonDay &d : days) {
    // Dates are stored as text in yyyy.MM.dd form, for example 2026.04.04; SQLITE_TRANSIENT makes
    // SQLite copy the bytes before the local buffer goes away.
    const QByteArray dat = d.date.toString(QStringLiteral("yyyy.MM.dd")).toLatin1();
    sqlite3_bind_text(day.get(), 1, dat.constData(), int(dat.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(day.get(), 2, d.phase);
    sqlite3_bind_int(day.get(), 3, d.waxing ? 1 : 0);
    stepDone(db, day.get(), "T_Holdf");
    pairs.insert({d.phase, d.waxing});
  }
  Statement picture = prepare(db, "INSERT INTO T_Holdfk (PHASE, NOV, KEP) VALUES (?1, ?2, ?3)");
  for (const auto &[phase, waxing] : pairs) {
    const QByteArray png = pngBytes(drawMoon(phase, waxing));
    sqlite3_bind_int(picture.get(), 1, phase);
    sqlite3_bind_int(picture.get(), 2, waxing ? 1 : 0);
    sqlite3_bind_blob(picture.get(), 3, png.constData(), int(png.size()), SQLITE_TRANSIENT);
    stepDone(db, picture.get(), "T_Holdfk");
  }
}

}  // namespace mkdb
