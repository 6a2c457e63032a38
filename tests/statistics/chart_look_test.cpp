// The charts and the statistics windows as the user sees them, over a diary with long place
// names: every text whole, inside its window and clear of the others; axes of counts in whole
// steps. With TARKOLIN_SHOT_DIR set, each window is also saved as a picture.
#include <QAction>
#include <QDir>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>

#include "look_checks.h"
#include "statistics/catch_summary_form.h"
#include "statistics/detail_list_distribution_form.h"
#include "statistics/distribution_chart_form.h"
#include "statistics/share_of_whole_form.h"
#include "statistics/trip_field_distribution_form.h"
#include "statistics_program.h"

namespace {

// One text of a chart as painted: its words, its place in the view and its turn.
struct ChartText {
  QString text;
  QRectF rect;  // in the view's viewport
  qreal rotation = 0;
};

std::vector<ChartText> chartTexts(QWidget *chart) {
  std::vector<ChartText> out;
  auto *view = qobject_cast<QGraphicsView *>(chart);
  if (!view || !view->scene()) return out;
  for (QGraphicsItem *item : view->scene()->items()) {
    if (!item->isVisible()) continue;
    QString text;
    if (auto *t = dynamic_cast<QGraphicsTextItem *>(item))
      text = t->toPlainText();
    else if (auto *s = dynamic_cast<QGraphicsSimpleTextItem *>(item))
      text = s->text();
    else
      continue;
    if (text.trimmed().isEmpty()) continue;
    out.push_back({text, view->mapFromScene(item->sceneBoundingRect()).boundingRect(), item->rotation()});
  }
  return out;
}

void saveShot(QWidget *w, const QString &name) {
  const QString shots = qEnvironmentVariable("TARKOLIN_SHOT_DIR");
  if (!shots.isEmpty()) w->grab().save(QDir(shots).filePath(name + QStringLiteral(".png")));
}

// What a user reads of a chart: the title whole (on as many lines as it needs), no text cut
// short or leaving the view, no two texts on one another; a chart of counts numbers its axis
// in whole steps and every category label reads across.
void expectReadsWhole(QWidget *chart, const QString &title, bool counts, const QString &what) {
  SCOPED_TRACE(what.toStdString());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(chart->window()));
  QApplication::processEvents();
  auto *view = qobject_cast<QGraphicsView *>(chart);
  ASSERT_NE(view, nullptr);
  const QRectF inside = QRectF(view->viewport()->rect()).adjusted(2, 2, -2, -2);
  const std::vector<ChartText> texts = chartTexts(chart);
  ASSERT_FALSE(texts.empty());
  bool titleSeen = false;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const ChartText &t = texts[i];
    const std::string shown = t.text.toStdString();
    EXPECT_FALSE(t.text.contains(QStringLiteral("...")) || t.text.contains(QChar(0x2026))) << shown;
    EXPECT_TRUE(inside.contains(t.rect)) << shown << " lies at " << t.rect.x() << "," << t.rect.y() << " "
                                         << t.rect.width() << "x" << t.rect.height();
    for (std::size_t j = i + 1; j < texts.size(); ++j) {
      const QRectF both = t.rect.intersected(texts[j].rect);
      EXPECT_FALSE(both.width() > 1 && both.height() > 1) << shown << " on " << texts[j].text.toStdString();
    }
    if (QString(t.text).replace(QLatin1Char('\n'), QLatin1Char(' ')) == title) titleSeen = true;
    bool number = false;
    t.text.toDouble(&number);
    if (counts && number) {
      EXPECT_FALSE(t.text.contains(QLatin1Char(','))) << shown;
    }
    EXPECT_EQ(t.rotation, 0) << shown;
  }
  EXPECT_TRUE(titleSeen) << "the title is not shown whole: " << title.toStdString();
}

// Long captions on two lines, whatever the font: never broken after the hyphen of "half.-ok".
TEST(CaptionLines, TwoLinesBrokenBetweenWords) {
  for (const bool bold : {false, true})
    for (const char *text : {"Fogás eredm. adatokban tárolt half.-ok száma",
                             "Fogás eredm. adatokban tárolt horgász módszerek sz.",
                             "Fogás eredmény adatokban tárolt horgászhelyek száma", "Egy-két-három-négy"}) {
      QFont font = QApplication::font();
      font.setBold(bold);
      const QString caption = QString::fromUtf8(text);
      const int width = statistics::twoLineCaptionWidth(caption, font);
      const QStringList lines = statistics::wrappedLines(caption, font, width);
      EXPECT_EQ(lines.join(QString()), caption);
      if (!caption.contains(QLatin1Char(' '))) {
        // No blank to break at: one line.
        EXPECT_EQ(lines.size(), 1) << text;
        continue;
      }
      ASSERT_EQ(lines.size(), 2) << text;
      EXPECT_TRUE(lines[0].endsWith(QLatin1Char(' '))) << lines[0].toStdString();
      // The narrowest such width: one pixel less breaks elsewhere or takes a third line.
      const QStringList narrower = statistics::wrappedLines(caption, font, width - 1);
      EXPECT_TRUE(narrower.size() > 2 || !narrower[0].endsWith(QLatin1Char(' '))) << text;
    }
}

class ChartLook : public StatisticsProgram {
 protected:
  void SetUp() override {
    StatisticsProgram::SetUp();
    const char *places[] = {"Balaton Keszthelyi-öböl", "Tisza-tó, Poroszló", "Holt-Tisza", "Őrség"};
    QStringList sql;
    for (const char *p : places)
      sql << QStringLiteral("INSERT INTO T_Horgaszhely (NEV) VALUES ('%1')").arg(QString::fromUtf8(p));
    write(sql);
    // Trips over the year at the four places; counts of a few fish each.
    int day = 1;
    for (int i = 0; i < 4; ++i)
      for (int n = 0; n <= i; ++n) {
        const QString date = QStringLiteral("2024.%1.%2")
                                 .arg(3 + i, 2, 10, QLatin1Char('0'))
                                 .arg(day++, 2, 10, QLatin1Char('0'));
        addTrip(date, QStringLiteral("06:00"),
                {{QStringLiteral("Ponty"), 1 + n, 2.5 + n, true}, {QStringLiteral("Keszeg"), 2, 0.5, false}});
        write({QStringLiteral("UPDATE Fogas SET HHELY = '%1', IDOJAR = '%2' WHERE DAT = '%3'")
                   .arg(QString::fromUtf8(places[i]),
                        i % 2 ? QStringLiteral("Napos") : QStringLiteral("Borús"), date)});
      }
    // A species caught once: a thin slice of the pie.
    addTrip(QStringLiteral("2024.11.30"), QStringLiteral("07:00"),
            {{QStringLiteral("Compó"), 1, 0.25, false}, {QStringLiteral("Ponty"), 30, 50, true}});
  }
  // The place distribution over the days typed ("yyyyMMdd"), its count of places checked,
  // and its chart opened for `look`. With a shot name, the distribution is saved first.
  void inPlaceChart(const char *from, const char *to, const char *places, const std::function<void()> &look,
                    const char *distributionShot = nullptr) {
    auto *f = Form109;
    inWindowOpenedBy(
        f, [this] { action("Horgszhely7")->trigger(); },
        [&] {
          typeDate(f->MaskEdit1, from);
          typeDate(f->MaskEdit2, to);
          click(f->BitBtn2);
          ASSERT_EQ(f->Label4->text(), places);
          if (distributionShot) saveShot(f, QString::fromLatin1(distributionShot));
          inWindowOpenedBy(
              Form110, [&] { click(f->BitBtn3); }, look);
        });
  }
};

TEST_F(ChartLook, BarChartsOfADistributionReadWholeOverLongPlaceNames) {
  inPlaceChart(
      "20240101", "20241231", "4",
      [&] {
        // The first showing, then every column of the distribution.
        expectReadsWhole(Form110->Chart1, Form110->chartTitle(), true, "Összes.");
        saveShot(Form110, "Form110-occurrence");
        for (int i = 0; i < 7; ++i) {
          click(Form110->ChartButtons[std::size_t(i)]);
          expectReadsWhole(Form110->Chart1, Form110->chartTitle(), true,
                           Form110->ChartButtons[std::size_t(i)]->text());
        }
        saveShot(Form110, "Form110-EHS");
      },
      "Form109");
  EXPECT_TRUE(messages_.shown.empty());
}

// So many places that a word is wider than its place: the labels turn, and stay whole.
TEST_F(ChartLook, ManyPlacesTurnTheirLabelsAndKeepThemWhole) {
  QStringList sql;
  for (int i = 1; i <= 14; ++i) {
    const QString place = QStringLiteral("Balaton Keszthelyi-öböl %1").arg(i);
    const QString date = QStringLiteral("2024.10.%1").arg(i, 2, 10, QLatin1Char('0'));
    sql << QStringLiteral("INSERT INTO T_Horgaszhely (NEV) VALUES ('%1')").arg(place);
    write(sql);
    sql.clear();
    addTrip(date, QStringLiteral("06:00"), {{QStringLiteral("Ponty"), i, 2.5, true}});
    write({QStringLiteral("UPDATE Fogas SET HHELY = '%1' WHERE DAT = '%2'").arg(place, date)});
  }
  inPlaceChart("20241001", "20241031", "14", [&] {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form110));
    QApplication::processEvents();
    saveShot(Form110, "Form110-many");
    auto *view = qobject_cast<QGraphicsView *>(Form110->Chart1.get());
    const QRectF inside = QRectF(view->viewport()->rect()).adjusted(2, 2, -2, -2);
    int turned = 0;
    for (const ChartText &t : chartTexts(Form110->Chart1)) {
      EXPECT_FALSE(t.text.contains(QStringLiteral("..."))) << t.text.toStdString();
      EXPECT_TRUE(inside.contains(t.rect)) << t.text.toStdString();
      if (t.text.startsWith(QStringLiteral("Balaton"))) {
        ++turned;
        EXPECT_EQ(t.rotation, -90) << t.text.toStdString();
      }
    }
    EXPECT_EQ(turned, 14);
  });
}

// A place wider than its column breaks after its hyphen and the others read across; a word
// that cannot fit its column turns, alone: the short names beside it still read across.
TEST_F(ChartLook, OnlyALabelThatCannotFitItsColumnTurns) {
  const struct {
    const char *what;
    QStringList places;
    const char *turned;  // the one label that turns, or nullptr
  } cases[] = {
      {"a hyphen to break at",
       {"Zala", "Ráckevei-Duna", "Tisza", "Kőrös", "Rába", "Dráva", "Sió", "Ipoly", "Hévíz"},
       nullptr},
      {"one word too wide",
       {"Zala", "Ráckevei-Duna", "Tisza", "Kőrös", "Rába", "Dráva", "Sió", "Szigetszentmiklósi", "Hévíz"},
       "Szigetszentmiklósi"},
  };
  // Each case on trips of its own month.
  int month = 1;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    int day = 1;
    for (const QString &place : c.places) {
      write({QStringLiteral("INSERT OR IGNORE INTO T_Horgaszhely (NEV) VALUES ('%1')").arg(place)});
      const QString date = QStringLiteral("2023.%1.%2")
                               .arg(month, 2, 10, QLatin1Char('0'))
                               .arg(day++, 2, 10, QLatin1Char('0'));
      addTrip(date, QStringLiteral("06:00"), {{QStringLiteral("Ponty"), 1, 2.5, true}});
      write({QStringLiteral("UPDATE Fogas SET HHELY = '%1' WHERE DAT = '%2'").arg(place, date)});
    }
    const QByteArray days = QStringLiteral("2023%1").arg(month, 2, 10, QLatin1Char('0')).toLatin1();
    const QByteArray from = days + "01";
    const QByteArray to = days + "28";
    ++month;
    inPlaceChart(from.constData(), to.constData(), QByteArray::number(c.places.size()).constData(), [&] {
      ASSERT_TRUE(QTest::qWaitForWindowExposed(Form110));
      QApplication::processEvents();
      saveShot(Form110, c.turned ? "Form110-one-turned" : "Form110-hyphen");
      auto *view = qobject_cast<QGraphicsView *>(Form110->Chart1.get());
      const QRectF inside = QRectF(view->viewport()->rect()).adjusted(2, 2, -2, -2);
      const std::vector<ChartText> texts = chartTexts(Form110->Chart1);
      int labels = 0;
      for (std::size_t i = 0; i < texts.size(); ++i) {
        const ChartText &t = texts[i];
        const QString joined = QString(t.text).remove(QLatin1Char('\n'));
        EXPECT_TRUE(inside.contains(t.rect)) << t.text.toStdString();
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
          const QRectF both = t.rect.intersected(texts[j].rect);
          EXPECT_FALSE(both.width() > 1 && both.height() > 1)
              << t.text.toStdString() << " on " << texts[j].text.toStdString();
        }
        if (!c.places.contains(joined)) continue;
        ++labels;
        EXPECT_EQ(t.rotation, c.turned && joined == QString::fromUtf8(c.turned) ? -90 : 0)
            << t.text.toStdString();
        if (joined == QStringLiteral("Ráckevei-Duna")) EXPECT_EQ(t.text, "Ráckevei-\nDuna");
        if (joined == QStringLiteral("Zala")) EXPECT_EQ(t.text, "Zala");
      }
      EXPECT_EQ(labels, c.places.size());
    });
  }
}

TEST_F(ChartLook, OneTripIsCountedInWholeSteps) {
  inPlaceChart("20240301", "20240301", "1", [&] {
    expectReadsWhole(Form110->Chart1, Form110->chartTitle(), true, "one trip");
    QStringList numbers;
    for (const ChartText &t : chartTexts(Form110->Chart1)) {
      bool number = false;
      t.text.toDouble(&number);
      if (number) numbers << t.text;
    }
    numbers.sort();
    EXPECT_EQ(numbers, QStringList({"0", "1"}));
    saveShot(Form110, "Form110-one-trip");
  });
}

TEST_F(ChartLook, TheSummarysPieAndBarsReadWhole) {
  inWindowOpenedBy(
      Form151, [this] { action("sszest1")->trigger(); },
      [&] {
        typeDate(Form151->MaskEdit1, "20240101");
        typeDate(Form151->MaskEdit2, "20241231");
        click(Form151->BitBtn2);
        expectBrokenBetweenWords(Form151->Label3);
        expectShowsEveryColumn(Form151->DBGrid1);
        saveShot(Form151, "Form151");
        // The species caught once is a thin slice: its label still clears the title.
        inWindowOpenedBy(
            Form83,
            [] { Form151->PopupMenu1->findChild<QAction *>(QStringLiteral("Halakszmasszesen1"))->trigger(); },
            [&] {
              EXPECT_EQ(Form83->Label4->text(), "1");
              expectReadsWhole(Form83->Chart1, Form83->chartTitle(), false, "pie");
              saveShot(Form83, "Form83");
            });
        inWindowOpenedBy(
            Form110, [&] { click(Form151->BitBtn4); },
            [&] {
              expectReadsWhole(Form110->Chart1, Form110->chartTitle(), true, "H. s.");
              saveShot(Form110, "Form110-summary");
            });
      });
  EXPECT_TRUE(messages_.shown.empty());
}

// The share window opened before any part was asked for: no row shows a placeholder caption
// ("Label1"), and the rows keep their lines for the texts to come.
TEST_F(ChartLook, ThePieWindowBeforeAnyPartShowsNoPlaceholder) {
  inWindowOpenedBy(
      Form83, [] { Form83->showModal(); },
      [&] {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form83));
        saveShot(Form83, "Form83-empty");
        for (const QLabel *label : Form83->findChildren<QLabel *>()) {
          if (!label->isVisible()) continue;
          EXPECT_FALSE(QRegularExpression(QStringLiteral("^Label\\d+$")).match(label->text()).hasMatch())
              << label->objectName().toStdString() << " reads " << label->text().toStdString();
        }
        EXPECT_GE(Form83->Label2->y() - Form83->Label1->y(), Form83->Label1->fontMetrics().height());
      });
}

}  // namespace
