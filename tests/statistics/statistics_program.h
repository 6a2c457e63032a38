// The statistics windows inside the whole program: catch records and master data written
// straight into the tables, and the ways a user reaches into the windows (dates typed place by
// place, a grid row clicked or double-clicked, a window shown over another).
#pragma once

#include <sqlite3.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include <functional>
#include <vector>

#include "kavrik_fixture.h"
#include "platform/dbctrls/db_grid.h"
#include "platform/forms/form_base.h"
#include "platform/forms/mask_edit.h"
#include "user_input.h"

class StatisticsProgram : public KavrikTest {
 protected:
  // Runs statements on the program's own connection.
  static void exec(const QStringList &statements) {
    for (const QString &s : statements) {
      char *error = nullptr;
      const int rc =
          sqlite3_exec(DataModule2->TdbDatabase1->handle(), s.toUtf8().constData(), nullptr, nullptr, &error);
      ASSERT_EQ(rc, SQLITE_OK) << (error ? error : "") << " in " << s.toStdString();
    }
  }
  // The same, then the table components re-read what was written.
  static void write(const QStringList &statements) {
    exec(statements);
    for (const char *t : {"Fogas", "T_Hal", "T_Horgaszhely", "T_Felsz", "T_Eanyag", "T_Csali"})
      table(t).refresh();
  }

  struct Fish {
    QString species;
    int count;
    double weight;
    bool noble;
  };
  // A trip of that day with its fish rows and the fish totals the catch log keeps for it.
  static void addTrip(const QString &date, const QString &from, const std::vector<Fish> &fish) {
    const QString key = date + QStringLiteral(" - ") + from + QStringLiteral(" - 23:00");
    QStringList sql = {QStringLiteral("INSERT INTO Fogas (DATTOLIG, DAT, TOL, IG) VALUES ('%1', '%2', '%3', "
                                      "'23:00')")
                           .arg(key, date, from)};
    int hsz = 0, nhsz = 0, ehsz = 0;
    double hs = 0, nhs = 0, ehs = 0;
    for (const Fish &f : fish) {
      sql << QStringLiteral(
                 "INSERT INTO Fogas_halak (DATTOLIG, HAL, DARAB, SULY) VALUES ('%1', '%2', %3, %4)")
                 .arg(key, f.species)
                 .arg(f.count)
                 .arg(f.weight);
      hsz += f.count;
      hs += f.weight;
      (f.noble ? nhsz : ehsz) += f.count;
      (f.noble ? nhs : ehs) += f.weight;
    }
    if (!fish.empty())
      sql << QStringLiteral("INSERT INTO Fogas_halak_ossz VALUES ('%1', %2, %3, %4, %5, %6, %7)")
                 .arg(key)
                 .arg(hsz)
                 .arg(hs)
                 .arg(nhsz)
                 .arg(nhs)
                 .arg(ehsz)
                 .arg(ehs);
    write(sql);
  }

  // Types a date into an empty date field from its first place, as the user does.
  static void typeDate(forms::MaskEdit *e, const QString &digits) {
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    e->setCursorPosition(0);
    typeText(e, digits);
  }

  // The grid's rows as "cell|cell|...".
  static QStringList gridRows(const dbctrls::DbGrid *grid) {
    QStringList out;
    const int columns = static_cast<int>(grid->columns().size());
    for (int r = 0; r < grid->rowCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < columns; ++c) cells << grid->cellText(r, c);
      out << cells.join('|');
    }
    return out;
  }

  // Clicks the grid row whose first cell reads text (it becomes current).
  static void clickRow(dbctrls::DbGrid *grid, const QString &text) {
    for (int r = 0; r < grid->rowCount(); ++r)
      if (grid->cellText(r, 0) == text) {
        const QRect cell = grid->visualRect(grid->model()->index(r, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        return;
      }
    ADD_FAILURE() << "no row " << text.toStdString();
  }
  static void doubleClickRow(dbctrls::DbGrid *grid, const QString &text) {
    clickRow(grid, text);
    const QRect cell = grid->visualRect(grid->currentIndex());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
  }

  // Runs the action in the window that the trigger shows modally, then closes that window;
  // fails when it never showed.
  static void inWindowOpenedBy(forms::TFormBase *form, const std::function<void()> &trigger,
                               const std::function<void()> &action) {
    bool ran = false;
    // Owned here: when the window never shows, the action cannot run later on.
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, form, [&] {
      EXPECT_TRUE(form->isVisible());
      action();
      ran = true;
      if (form->isVisible()) form->close();
    });
    timer.start(0);
    trigger();
    EXPECT_TRUE(ran) << "the window did not show: " << form->objectName().toStdString();
  }
};
