// The filter window template on a small table of its own: typed rows reach the table through
// the preview, refusals, and the parameters that other filter windows set differently.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "click_field.h"
#include "filter_rows.h"
#include "platform/dbctrls/filter_window.h"
#include "platform/forms/messages.h"
#include "qstring_print.h"
#include "tiny_db.h"

using namespace dbctrls;

namespace {

// A window that shows a count like a browse window does.
class CountWindow : public QWidget {
 public:
  CountWindow() { label->setObjectName(QStringLiteral("Label2")); }
  QLabel *label = new QLabel(QStringLiteral("-"), this);
};

class FilterWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_.registerSources();
    db_.openAll();
  }

  FilterWindowParams fishParams() {
    FilterWindowParams p;
    p.objectName = QStringLiteral("Form900");
    p.windowTitle = QStringLiteral("Hal adatok szűrése:");
    p.fields = {{QStringLiteral("Név"), QStringLiteral("NEV")},
                {QStringLiteral("Legnagyobb súly"), QStringLiteral("SULY")},
                {QStringLiteral("Ivarérettség kora"), QStringLiteral("IVARE")},
                {QStringLiteral("Védett hal"), QStringLiteral("VEDETT")}};
    p.dataSource = QStringLiteral("dsr_T_Hal");
    p.countWindows = {[this] { return &shown_; }, [this] { return &hidden_; }};
    return p;
  }

  // Shows the window and leaves it showing (the test closes nothing modal).
  static void show(FilterWindow &w) {
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  }

  TinyDb db_;
  CountWindow shown_;
  CountWindow hidden_;
  forms::ScriptedMessages messages_;
  forms::ScopedMessages scoped_{messages_};
};

TEST_F(FilterWindowTest, BuildsItsRowsNamedAndEmptyWithTheFilterOff) {
  FilterWindowParams p = fishParams();
  p.rows = 5;
  FilterWindow w(p);
  w.ensureBuilt();
  EXPECT_EQ(w.rowCount(), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(w.fieldBox(i)->objectName(), QStringLiteral("ComboBox%1").arg(3 * i + 1));
    EXPECT_EQ(w.operatorBox(i)->objectName(), QStringLiteral("ComboBox%1").arg(3 * i + 2));
    EXPECT_EQ(w.valueEdit(i)->objectName(), QStringLiteral("Edit%1").arg(i + 1));
    EXPECT_EQ(w.logicBox(i)->objectName(), QStringLiteral("ComboBox%1").arg(3 * i + 3));
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("Label%1").arg(i + 3))->text(),
              QStringLiteral("%1.").arg(i + 1));
    EXPECT_TRUE(w.fieldBox(i)->isEditable());
    EXPECT_TRUE(w.operatorBox(i)->isEditable());
    EXPECT_TRUE(w.logicBox(i)->isEditable());
    EXPECT_EQ(w.fieldBox(i)->currentText(), "");
  }
  EXPECT_EQ(w.fieldBox(0)->count(), 4);
  EXPECT_EQ(w.operatorBox(0)->itemText(5), "<>");
  EXPECT_EQ(w.logicBox(0)->itemText(2), "Xor");
  EXPECT_TRUE(w.RadioButton2->isChecked());
  EXPECT_EQ(w.GroupBox1->title(), " Szűrési feltétel ");
  EXPECT_EQ(w.Memo1->toPlainText(), "");
  EXPECT_EQ(w.windowTitle(), "Hal adatok szűrése:");
}

TEST_F(FilterWindowTest, TypedRowsFilterTheTableAndTheShowingCountWindowOnly) {
  FilterWindow w(fishParams());
  shown_.show();
  show(w);
  fillFilterRow(w, 0, QStringLiteral("Ivarérettség kora"), QStringLiteral(">="), QStringLiteral("3"),
                QStringLiteral("Or"));
  fillFilterRow(w, 1, QStringLiteral("Védett hal"), QStringLiteral("="), QStringLiteral("true"), QString());
  w.RadioButton1->setFocus();  // leaving the last row input
  EXPECT_EQ(w.Memo1->toPlainText(), "IVARE >= '3' Or\nVEDETT = 'true' ");
  click(w.RadioButton1);
  click(w.BitBtn2);
  EXPECT_EQ(messages_.count(), 0u);
  EXPECT_TRUE(db_.tbl_T_Hal.filtered());
  EXPECT_EQ(db_.tbl_T_Hal.filter(), "IVARE >= '3' Or VEDETT = 'true'");
  EXPECT_EQ(db_.tbl_T_Hal.recordCount(), 3);  // Ponty, Amur, Őn
  EXPECT_EQ(w.Label2->text(), "Bekapcsolva");
  EXPECT_EQ(shown_.label->text(), "3");
  EXPECT_EQ(hidden_.label->text(), "-");

  // Switched off with the same text: every record, the text kept.
  click(w.RadioButton2);
  click(w.BitBtn2);
  EXPECT_FALSE(db_.tbl_T_Hal.filtered());
  EXPECT_EQ(db_.tbl_T_Hal.filter(), "IVARE >= '3' Or VEDETT = 'true'");
  EXPECT_EQ(w.Label2->text(), "Kikapcsolva");
  EXPECT_EQ(shown_.label->text(), "4");
}

// A refused text says why, under the window's own words, and the filter that was on stays on
// with its text and its counts; the window then shows that filter again.
TEST_F(FilterWindowTest, ARefusedTextSaysWhyAndLeavesTheFilterThatWasOn) {
  struct Case {
    const char *why;
    bool handEdited;
    const char *text;    // typed into the value of row 1, or into the preview
    const char *reason;  // the second line of the message
  } cases[] = {
      {"a number field compared with the empty text", false, "",
       "A(z) Legnagyobb súly mező számmal hasonlítható össze, nem ezzel: ''"},
      {"a word where a number stands", false, "nehéz",
       "A(z) Legnagyobb súly mező számmal hasonlítható össze, nem ezzel: 'nehéz'"},
      {"a logic word at the end of the preview", true, "NEV = 'Ponty' And", "Hiányzó feltétel"},
      {"a field the table lacks", true, "SZIN = 'zöld'", "Ismeretlen mező: SZIN"},
      // Typed by hand in another letter case: still the row's caption.
      {"a field of the rows without its value", true, "suly >",
       "Hiányzó vagy hibás érték a(z) Legnagyobb súly mező után"},
  };
  FilterWindow w(fishParams());
  shown_.show();
  show(w);
  click(w.RadioButton1);
  fillFilterRow(w, 0, QStringLiteral("Név"), QStringLiteral("="), QStringLiteral("Ponty"), QString());
  click(w.RadioButton1);
  click(w.BitBtn2);
  ASSERT_EQ(messages_.count(), 0u);
  ASSERT_EQ(shown_.label->text(), "1");
  const QString applied = w.Memo1->toPlainText();
  ASSERT_EQ(applied, "NEV = 'Ponty' ");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.why);
    messages_.clear();
    click(w.BitBtn3);
    QString preview;
    if (c.handEdited) {
      clickField(w.Memo1->viewport(), ClickAt::Middle);
      typeText(w.Memo1, QString::fromUtf8(c.text));
      preview = QString::fromUtf8(c.text);
    } else {
      fillFilterRow(w, 0, QStringLiteral("Legnagyobb súly"), QStringLiteral(">"), QString::fromUtf8(c.text),
                    QString());
      click(w.RadioButton1);
      preview = w.Memo1->toPlainText();
    }
    click(w.RadioButton1);
    click(w.BitBtn2);
    ASSERT_EQ(messages_.count(), 1u);
    EXPECT_EQ(messages_.last().text, "Hibás a szűrési feltétel !!!\n" + QString::fromUtf8(c.reason));
    EXPECT_EQ(messages_.last().caption, "Szűrő beállítása:");
    EXPECT_TRUE(db_.tbl_T_Hal.filtered());
    EXPECT_EQ(db_.tbl_T_Hal.filter(), "NEV = 'Ponty'");
    EXPECT_EQ(db_.tbl_T_Hal.recordCount(), 1);
    EXPECT_EQ(w.Label2->text(), "Bekapcsolva");
    EXPECT_EQ(shown_.label->text(), "1");
    EXPECT_EQ(hidden_.label->text(), "-");
    // The window shows the filter in force again: its row, its preview and its switch.
    EXPECT_NE(w.Memo1->toPlainText(), preview);
    EXPECT_EQ(w.Memo1->toPlainText(), applied);
    EXPECT_EQ(w.fieldBox(0)->currentText(), "Név");
    EXPECT_EQ(w.operatorBox(0)->currentText(), "=");
    EXPECT_EQ(w.valueEdit(0)->text(), "Ponty");
    EXPECT_EQ(w.logicBox(0)->currentText(), "");
    EXPECT_TRUE(w.RadioButton1->isChecked());
  }
}

// Each showing shows the filter the table holds then: an edit left without "Beállít" is gone,
// a text set by another reader of the table shows alone in the preview, and the switch and the
// state tell whether it is on.
TEST_F(FilterWindowTest, EachShowingShowsTheFilterTheTableHolds) {
  FilterWindow w(fishParams());
  shown_.show();
  show(w);
  fillFilterRow(w, 0, QStringLiteral("Név"), QStringLiteral("="), QStringLiteral("Ponty"), QString());
  click(w.RadioButton1);
  click(w.BitBtn2);
  ASSERT_EQ(db_.tbl_T_Hal.filter(), "NEV = 'Ponty'");
  const auto reopen = [&] {
    click(w.BitBtn1);
    ASSERT_FALSE(w.isVisible());
    show(w);
  };
  const auto shows = [&](const QStringList &row, const QString &preview, bool on) {
    EXPECT_EQ(QStringList({w.fieldBox(0)->currentText(), w.operatorBox(0)->currentText(),
                           w.valueEdit(0)->text(), w.logicBox(0)->currentText()}),
              row);
    EXPECT_EQ(w.Memo1->toPlainText(), preview);
    EXPECT_EQ(w.RadioButton1->isChecked(), on);
    EXPECT_EQ(w.RadioButton2->isChecked(), !on);
    EXPECT_EQ(w.Label2->text(), on ? "Bekapcsolva" : "Kikapcsolva");
    EXPECT_EQ(db_.tbl_T_Hal.filtered(), on);
  };
  const QStringList ponty{"Név", "=", "Ponty", ""};
  const QStringList none{"", "", "", ""};

  // The value and the switch changed, and the window closed without "Beállít".
  clickField(w.valueEdit(0), ClickAt::PastText);
  for (int i = 0; i < 5; ++i) QTest::keyClick(w.valueEdit(0), Qt::Key_Backspace);
  typeText(w.valueEdit(0), QStringLiteral("Amur"));
  click(w.RadioButton2);
  EXPECT_EQ(w.Memo1->toPlainText(), "NEV = 'Amur' ");
  reopen();
  shows(ponty, "NEV = 'Ponty' ", true);
  EXPECT_EQ(db_.tbl_T_Hal.recordCount(), 1);

  // Switched off by this window: its rows stay with the text, beside "Kikapcsolva".
  click(w.RadioButton2);
  click(w.BitBtn2);
  reopen();
  shows(ponty, "NEV = 'Ponty' ", false);

  // Another reader sets a text of its own.
  db_.tbl_T_Hal.replaceFilter(QStringLiteral("IVARE >= 3"), true);
  reopen();
  shows(none, "IVARE >= 3", true);
  EXPECT_EQ(db_.tbl_T_Hal.recordCount(), 2);

  // And clears it again.
  db_.tbl_T_Hal.setFiltered(false);
  db_.tbl_T_Hal.setFilter(QString());
  reopen();
  shows(none, "", false);
  EXPECT_EQ(messages_.count(), 0u);
}

TEST_F(FilterWindowTest, AReplacedRowStepAndExitOnlyPreviewAndACheckBeforeApplying) {
  FilterWindowParams p = fishParams();
  p.rowWriter = [](const FilterRowTexts &row, const FilterFields &fields) {
    FilterRowParts parts = standardFilterRow(row, fields);
    if (parts.field == u"IVARE") parts.value = row.value.trimmed();
    return parts;
  };
  p.rebuildOnEnter = false;
  bool allowed = false;
  int asked = 0;
  p.beforeApply = [&] {
    ++asked;
    return allowed;
  };
  FilterWindow w(p);
  show(w);
  fillFilterRow(w, 0, QStringLiteral("Ivarérettség kora"), QStringLiteral("<"), QStringLiteral("3"),
                QString());
  w.Memo1->setFocus();
  EXPECT_EQ(w.Memo1->toPlainText(), "IVARE < 3 ");
  // Entering a row input keeps a hand edit; only leaving one rebuilds.
  w.Memo1->setPlainText(QStringLiteral("NEV = 'Csuka'"));
  w.fieldBox(1)->setFocus();
  EXPECT_EQ(w.Memo1->toPlainText(), "NEV = 'Csuka'");
  w.Memo1->setFocus();
  EXPECT_EQ(w.Memo1->toPlainText(), "IVARE < 3 ");

  click(w.RadioButton1);
  click(w.BitBtn2);
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(db_.tbl_T_Hal.filtered());
  EXPECT_EQ(db_.tbl_T_Hal.filter(), "");
  allowed = true;
  click(w.BitBtn2);
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(db_.tbl_T_Hal.filtered());
  EXPECT_EQ(db_.tbl_T_Hal.recordCount(), 2);  // Csuka and Őn
}

TEST_F(FilterWindowTest, ResetEmptiesTheRowsAndPreviewAndLeavesTheTable) {
  FilterWindow w(fishParams());
  show(w);
  fillFilterRow(w, 0, QStringLiteral("Név"), QStringLiteral("="), QStringLiteral("Amur"),
                QStringLiteral("And"));
  click(w.RadioButton1);
  w.Memo1->setPlainText(QStringLiteral("NEV = 'Amur'"));  // edited by hand, pressed from the switch
  click(w.BitBtn2);
  ASSERT_TRUE(db_.tbl_T_Hal.filtered());
  click(w.BitBtn3);
  for (QWidget *input : {static_cast<QWidget *>(w.fieldBox(0)), static_cast<QWidget *>(w.operatorBox(0)),
                         static_cast<QWidget *>(w.logicBox(0))})
    EXPECT_EQ(static_cast<QComboBox *>(input)->currentText(), "");
  EXPECT_EQ(w.valueEdit(0)->text(), "");
  EXPECT_EQ(w.Memo1->toPlainText(), "");
  EXPECT_TRUE(w.RadioButton2->isChecked());
  EXPECT_TRUE(db_.tbl_T_Hal.filtered());
  EXPECT_EQ(w.Label2->text(), "Bekapcsolva");
}

}  // namespace
