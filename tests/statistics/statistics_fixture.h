// The two chart windows as the program creates them, a small database with a grouped result
// and a detail list, and a window standing in for a catch distribution form: date fields, a
// row-count label, the result grid and the "Összes." button.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <memory>

#include "platform/dbctrls/data_source.h"
#include "platform/dbctrls/db_grid.h"
#include "platform/forms/mask_edit.h"
#include "platform/forms/messages.h"
#include "platform/storage/database.h"
#include "platform/storage/table.h"
#include "qstring_print.h"
#include "statistics/distribution_chart_form.h"
#include "statistics/share_of_whole_form.h"
#include "statistics/statistics_look.h"
#include "unscripted.h"

// Stands in for a distribution form: implements what the bar chart reads of one.
class TestSource : public forms::TFormBase, public statistics::DistributionSource {
 public:
  TestSource(const QString &globalName, statistics::DistributionTexts texts, QString dataSource)
      : texts_(std::move(texts)), dataSource_(std::move(dataSource)) {
    setObjectName(globalName);
    setWindowTitle(globalName);
    resize(608, 384);
  }

  bool isSourceShowing() const override { return isVisible(); }
  QString fromDateText() const override { return MaskEdit1->text(); }
  QString toDateText() const override { return MaskEdit2->text(); }
  dbctrls::DbGrid *resultGrid() const override { return DBGrid1; }
  statistics::DistributionTexts distributionTexts() const override { return texts_; }

  // "Összes." with the form's own title ending.
  QString ownEnding;

  forms::Lazy<forms::MaskEdit> MaskEdit1{this};
  forms::Lazy<forms::MaskEdit> MaskEdit2{this};
  forms::Lazy<QLabel> Label4{this};
  forms::Lazy<QPushButton> BitBtn3{this};
  forms::Lazy<dbctrls::DbGrid> DBGrid1{this};

 protected:
  void buildControls() override {
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    layout->addLayout(top);
    MaskEdit1 = new forms::MaskEdit(this);
    MaskEdit2 = new forms::MaskEdit(this);
    for (forms::MaskEdit *e : {MaskEdit1.get(), MaskEdit2.get()}) {
      e->setEditMask(QStringLiteral("9999.99.99"));
      top->addWidget(e);
    }
    Label4 = new QLabel(QStringLiteral("0"), this);
    top->addWidget(Label4);
    BitBtn3 = new QPushButton(QStringLiteral("Összes."), this);
    top->addWidget(BitBtn3);
    connect(BitBtn3, &QPushButton::clicked, this,
            [this] { statistics::showOccurrenceChart(Label4, *this, ownEnding); });
    DBGrid1 = new dbctrls::DbGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setReadOnly(true);
    DBGrid1->setDataSource(dataSource_);
    layout->addWidget(DBGrid1, 1);
  }

 private:
  statistics::DistributionTexts texts_;
  QString dataSource_;
};

class StatisticsWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    failUnscripted(messages);
    storage::Database::createFile(
        dir.filePath(QStringLiteral("Tarkolin.db")),
        {QStringLiteral(
             "CREATE TABLE Grouped (HHELY TEXT COLLATE HU, CHHELY INTEGER, SHSZ INTEGER, SHS FLOAT, "
             "SNHSZ INTEGER, SNHS FLOAT, SEHSZ INTEGER, SEHS FLOAT)"),
         QStringLiteral("CREATE TABLE Stat_tmp (SZOV TEXT COLLATE HU, EGESZA INTEGER, EGESZB INTEGER, "
                        "EGESZC INTEGER, TIZED FLOAT, TIZEDA FLOAT, TIZEDB FLOAT, TIZEDC FLOAT)")});
    db.open(dir.path(), QStringLiteral("Tarkolin.db"));
    grouped.setDatabase(&db);
    grouped.setTableName(QStringLiteral("Grouped"));
    detail.setDatabase(&db);
    detail.setTableName(QStringLiteral("Stat_tmp"));
    dbctrls::registerDataSource(QStringLiteral("dsr_Grouped"), &grouped);
    dbctrls::registerDataSource(QStringLiteral("dsr_Stat_tmp"), &detail);
    Form83 = new TForm83;
    Form110 = new TForm110;
  }

  void TearDown() override {
    delete Form110;
    delete Form83;
    Form110 = nullptr;
    Form83 = nullptr;
  }

  // A grouped result row: place, trips, then all, noble and other fish (count, weight).
  void addGrouped(const QString &place, int trips, int hsz, double hs, int nhsz = 0, double nhs = 0,
                  int ehsz = 0, double ehs = 0) {
    if (!grouped.isActive()) grouped.open();
    grouped.insert();
    grouped.fieldByName("HHELY").setAsString(place);
    grouped.fieldByName("CHHELY").setAsInteger(trips);
    grouped.fieldByName("SHSZ").setAsInteger(hsz);
    grouped.fieldByName("SHS").setAsFloat(hs);
    grouped.fieldByName("SNHSZ").setAsInteger(nhsz);
    grouped.fieldByName("SNHS").setAsFloat(nhs);
    grouped.fieldByName("SEHSZ").setAsInteger(ehsz);
    grouped.fieldByName("SEHS").setAsFloat(ehs);
    grouped.post();
  }

  // A detail-list row: item, times named, fish count and weight.
  void addDetail(const QString &item, double named, int egesza, double tizeda) {
    if (!detail.isActive()) detail.open();
    detail.insert();
    detail.fieldByName("SZOV").setAsString(item);
    detail.fieldByName("TIZED").setAsFloat(named);
    detail.fieldByName("EGESZA").setAsInteger(egesza);
    detail.fieldByName("TIZEDA").setAsFloat(tizeda);
    detail.post();
  }

  static statistics::DistributionTexts placeTexts() {
    return {QStringLiteral("Horgászhely"), QStringLiteral("Horgászhely"), QStringLiteral("HHELY"),
            QStringLiteral(" - Horgászhely előfordulása"), statistics::SourceKind::GroupedQuery};
  }
  static statistics::DistributionTexts methodTexts() {
    return {QStringLiteral("Horgász módszer"), QStringLiteral("Horgász módszer"), QStringLiteral("SZOV"),
            QStringLiteral(" - Horgász módszer előfordulása"), statistics::SourceKind::DetailList};
  }

  // Runs the action once the window shows, then closes it; fails when it never showed.
  static void whileShowing(forms::TFormBase *form, const std::function<void()> &action) {
    bool ran = false;
    QTimer::singleShot(0, form, [&] {
      EXPECT_TRUE(form->isVisible());
      action();
      ran = true;
      form->close();
    });
    form->showModal();
    EXPECT_TRUE(ran);
  }
  // Runs the action in the window that the trigger shows modally, then closes that window.
  static void inWindowOpenedBy(forms::TFormBase *form, const std::function<void()> &trigger,
                               const std::function<void()> &action) {
    bool ran = false;
    QTimer::singleShot(0, form, [&] {
      EXPECT_TRUE(form->isVisible());
      action();
      ran = true;
      form->close();
    });
    trigger();
    EXPECT_TRUE(ran) << "the window did not show";
  }

  // The bars as the chart holds them: bar i stands at place i of the axis; its value is in the
  // bar set of its palette colour (i modulo 12), and every other set is 0 there.
  struct SeriesBar {
    double value;
    QString label;
    QColor color;
  };
  static std::vector<SeriesBar> seriesBars() {
    std::vector<SeriesBar> out;
    const std::vector<statistics::BarSet> sets = Form110->Series1->sets();
    const QStringList categories = Form110->Series1->categories();
    const auto places = int(categories.size());
    EXPECT_EQ(int(sets.size()), std::min(places, 12));
    for (int i = 0; i < places; ++i) {
      const statistics::BarSet &own = sets[std::size_t(i % 12)];
      for (const statistics::BarSet &s : sets) {
        EXPECT_EQ(s.values.size(), places);
        if (&s != &own) {
          EXPECT_EQ(s.values[i], 0.0) << "another set has a value at " << i;
        }
      }
      out.push_back({own.values[i], QString(categories[i]).remove(QChar(0x200B)), own.color});
    }
    return out;
  }
  static std::vector<double> seriesValues() {
    std::vector<double> v;
    for (const auto &b : seriesBars()) v.push_back(b.value);
    return v;
  }

  QTemporaryDir dir;
  storage::Database db;
  storage::Table grouped{nullptr};
  storage::Table detail{nullptr};
  forms::ScriptedMessages messages;
  forms::ScopedMessages scopedMessages{messages};
};
