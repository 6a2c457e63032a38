// What the statistics windows' look tests ask of a window: a grid that shows every column
// without scrolling sideways, and a wrapped caption broken only between words.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>

#include "platform/dbctrls/db_grid.h"
#include "statistics/statistics_look.h"

inline void expectShowsEveryColumn(dbctrls::DbGrid *grid) {
  QApplication::processEvents();
  const QString window = grid->window()->objectName();
  EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0) << window.toStdString();
  const int shown = grid->viewport()->width();
  EXPECT_GE(shown, grid->horizontalHeader()->length()) << window.toStdString();
  // A common laptop screen holds the window.
  EXPECT_LE(grid->window()->frameGeometry().width(), 1366) << window.toStdString();
}

inline void expectBrokenBetweenWords(const QLabel *caption) {
  const QString window = caption->window()->objectName();
  const QStringList lines =
      statistics::wrappedLines(caption->text(), caption->font(), caption->contentsRect().width());
  EXPECT_EQ(lines.join(QString()), caption->text());
  for (qsizetype i = 0; i + 1 < lines.size(); ++i)
    EXPECT_TRUE(lines[i].endsWith(QLatin1Char(' ')))
        << window.toStdString() << ": \"" << lines[i].toStdString() << "\" ends inside a word";
  EXPECT_GE(caption->height(), int(lines.size()) * caption->fontMetrics().lineSpacing())
      << window.toStdString();
}
