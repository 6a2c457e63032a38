// The shipped moon-phase tables: the illuminated part of the moon for every day at
// 00:00 Budapest time, whether it is waxing, and a drawn picture of each phase.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QList>

struct sqlite3;

namespace mkdb {

struct MoonDay {
  QDate date;
  int phase = 0;  // illuminated percentage 0-100, rounded half to even
  bool waxing = false;
};

QDate firstMoonDay();  // 1900.01.01
QDate lastMoonDay();   // 2100.12.31

double julianDay(const QDateTime &moment);
// 00:00 of the day in Hungarian local time (CET/CEST).
QDateTime budapestMidnight(QDate day);

QList<MoonDay> computeMoonDays(QDate first, QDate last);

// A moon disc with its lit part on the right while waxing, on the left while waning.
QImage drawMoon(int phase, bool waxing, int size = 64);

// Fills T_Holdf with `days` and T_Holdfk with one picture for every (PHASE, NOV) pair
// that occurs in them; the tables must be empty. Throws storage::StorageError.
void fillMoonTables(sqlite3 *db, const QList<MoonDay> &days);

}  // namespace mkdb
