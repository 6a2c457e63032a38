#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

#include "platform/dbctrls/db_lookup_combo_box.h"
#include "platform/forms/form_base.h"
#include "qstring_print.h"
#include "tiny_db.h"

using namespace dbctrls;
using storage::DataSetState;

namespace {
QStringList items(const QComboBox *c) {
  QStringList out;
  for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
  return out;
}
// A lookup combo laid out in the window below the widgets given, which the window holds already.
DbLookupComboBox *laidOutCombo(forms::TFormBase &form, std::initializer_list<QWidget *> above = {}) {
  auto *combo = new DbLookupComboBox(&form);
  new QVBoxLayout(&form);
  for (QWidget *w : above) form.layout()->addWidget(w);
  form.layout()->addWidget(combo);
  return combo;
}
}  // namespace

TEST(LookupCombo, ListsTheListTableInItsOrderHonouringItsFilter) {
  DbLookupComboBox combo;
  combo.setListSource(QStringLiteral("dsr_T_Horgaszhely"));
  combo.setListField(QStringLiteral("NEV"));
  TinyDb db;
  db.registerSources();
  db.openAll();
  combo.refreshList();
  EXPECT_EQ(items(&combo), (QStringList{QStringLiteral("Alsó-rév"), QStringLiteral("Ártér"),
                                        QStringLiteral("Bivalytó"), QStringLiteral("Zátony")}));
  EXPECT_EQ(combo.currentIndex(), -1);

  db.tbl_T_Horgaszhely.setFilter(QStringLiteral("VIZT = 'Duna'"));
  db.tbl_T_Horgaszhely.setFiltered(true);
  combo.refreshList();
  EXPECT_EQ(items(&combo),
            (QStringList{QStringLiteral("Ártér"), QStringLiteral("Bivalytó"), QStringLiteral("Zátony")}));

  // Unbound: a choice only, which also moves the list table.
  combo.show();
  combo.setFocus();
  QTest::keyClick(&combo, Qt::Key_Down);
  EXPECT_EQ(combo.keyValue(), QStringLiteral("Ártér"));
  QTest::keyClick(&combo, Qt::Key_Down);
  EXPECT_EQ(combo.keyValue(), QStringLiteral("Bivalytó"));
  EXPECT_EQ(db.tbl_T_Horgaszhely.fieldByName(QStringLiteral("NEV")).asString(), QStringLiteral("Bivalytó"));
  combo.clearChoice();
  EXPECT_EQ(combo.currentIndex(), -1);
  EXPECT_EQ(combo.keyValue(), QString());
  combo.setKeyValue(QStringLiteral("Zátony"));
  EXPECT_EQ(combo.currentText(), QStringLiteral("Zátony"));
}

TEST(LookupCombo, BoundComboShowsAndWritesItsField) {
  TinyDb db;
  db.registerSources();
  db.openAll();
  // A fish's habitat link picks its habitat name from the fishing places, for the test's sake.
  forms::TFormBase form;
  auto *combo = laidOutCombo(form);
  combo->setDataSource(QStringLiteral("dsr_Hal_Eloh"));
  combo->setDataField(QStringLiteral("ELOHELY"));
  combo->setListSource(QStringLiteral("dsr_T_Horgaszhely"));
  combo->setListField(QStringLiteral("NEV"));
  db.tbl_T_Hal.last();  // Ponty: Tó, Folyó - neither in the list
  EXPECT_EQ(combo->currentIndex(), -1);

  form.show();
  combo->setFocus();
  QTest::keyClick(combo, Qt::Key_Down);
  EXPECT_EQ(db.tbl_Hal_Eloh.state(), DataSetState::Edit);
  EXPECT_EQ(db.tbl_Hal_Eloh.fieldByName(QStringLiteral("ELOHELY")).asString(), QStringLiteral("Alsó-rév"));
  db.tbl_Hal_Eloh.post();
  EXPECT_EQ(db.stored("T_Hal_Eloh", "ELOHELY", "Alsó-rév", "HALN"), QStringLiteral("Ponty"));

  // A new fishing place appears in the list.
  db.tbl_T_Horgaszhely.insert();
  db.tbl_T_Horgaszhely.fieldByName(QStringLiteral("NEV")).setAsString(QStringLiteral("Holtág"));
  db.tbl_T_Horgaszhely.post();
  combo->refreshList();
  EXPECT_TRUE(items(combo).contains(QStringLiteral("Holtág")));
  EXPECT_EQ(combo->currentText(), QStringLiteral("Alsó-rév"));
}

TEST(LookupCombo, FollowsItsListTableWhicheverComponentWritesIt) {
  TinyDb db;
  db.registerSources();
  db.openAll();
  forms::TFormBase form;
  auto *combo = laidOutCombo(form);
  combo->setListSource(QStringLiteral("dsr_T_Horgaszhely"));
  combo->setListField(QStringLiteral("NEV"));
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  EXPECT_EQ(items(combo), (QStringList{QStringLiteral("Alsó-rév"), QStringLiteral("Ártér"),
                                       QStringLiteral("Bivalytó"), QStringLiteral("Zátony")}));
  combo->setKeyValue(QStringLiteral("Bivalytó"));

  // Another window's component on the same stored table: an insert and a rename; the list
  // table's own component: a delete.
  storage::Table other(&db.db, QStringLiteral("T_Horgaszhely"));
  other.open();
  other.insert();
  other.fieldByName(QStringLiteral("NEV")).setAsString(QStringLiteral("Holtág"));
  other.post();
  ASSERT_TRUE(other.locate({QStringLiteral("NEV")}, {QStringLiteral("Zátony")}));
  other.edit();
  other.fieldByName(QStringLiteral("NEV")).setAsString(QStringLiteral("Homokpad"));
  other.post();
  ASSERT_TRUE(db.tbl_T_Horgaszhely.locate({QStringLiteral("NEV")}, {QStringLiteral("Ártér")}));
  db.tbl_T_Horgaszhely.deleteRecord();
  QCoreApplication::processEvents();
  EXPECT_EQ(items(combo), (QStringList{QStringLiteral("Alsó-rév"), QStringLiteral("Bivalytó"),
                                       QStringLiteral("Holtág"), QStringLiteral("Homokpad")}));
  EXPECT_EQ(combo->keyValue(), QStringLiteral("Bivalytó"));  // the choice stays

  // Hidden, the list waits; shown again, it is read again.
  form.hide();
  other.insert();
  other.fieldByName(QStringLiteral("NEV")).setAsString(QStringLiteral("Morotva"));
  other.post();
  QCoreApplication::processEvents();
  EXPECT_FALSE(items(combo).contains(QStringLiteral("Morotva")));
  form.show();
  EXPECT_TRUE(items(combo).contains(QStringLiteral("Morotva")));

  // A filter on the list table narrows the list; a hidden list is read when asked for a key.
  form.hide();
  db.tbl_T_Horgaszhely.setFilter(QStringLiteral("VIZT = 'Duna'"));
  db.tbl_T_Horgaszhely.setFiltered(true);
  combo->setKeyValue(QStringLiteral("Bivalytó"));
  EXPECT_EQ(items(combo), (QStringList{QStringLiteral("Bivalytó"), QStringLiteral("Homokpad")}));
  EXPECT_EQ(combo->currentText(), QStringLiteral("Bivalytó"));
}

// Typed letters find an entry in the program's text order: accents and letter case do not
// matter at the first letter, "cs" and "zs" are letters of their own, and the same letter
// again goes on to the next entry beginning with it.
TEST(LookupCombo, TypedLettersFindAnEntryInHungarianOrder) {
  const QStringList entries = {"Ágyas", "Ajka", "Balaton", "Compó", "Csuka", "Ón", "Ötvös", "Zala"};
  const struct {
    const char *typed;
    int current, found;
  } cases[] = {
      {"A", -1, 0},   {"a", 3, 0},  {"á", -1, 0}, {"Á", -1, 0},   {"aj", -1, 1}, {"AJK", -1, 1}, {"O", -1, 5},
      {"ó", -1, 5},   {"Ö", -1, 6}, {"ő", -1, 6}, {"C", -1, 3},   {"Cs", -1, 4}, {"cs", -1, 4},  {"D", -1, 5},
      {"Zs", -1, -1}, {"AA", 0, 1}, {"AA", 1, 0}, {"aaa", -1, 0}, {"CC", 3, 3},  // Csuka does not begin with
                                                                                 // the letter c
  };
  for (const auto &c : cases)
    EXPECT_EQ(typedListEntry(entries, QString::fromUtf8(c.typed), c.current), c.found)
        << c.typed << " from " << c.current;
  // A list in another order: the first in the text order at or after the typed letters.
  EXPECT_EQ(typedListEntry({"Zala", "Ajka", "Ágyas"}, QStringLiteral("a"), -1), 2);
  EXPECT_EQ(typedListEntry({}, QStringLiteral("a"), -1), -1);
}

// In the window: typed into the closed list (reached with Tab) and into the list opened with
// a click, "A" finds "Ágyas" above "Ajka" and "o" finds "Ón"; the choice moves the list table.
TEST(LookupCombo, TypingIntoTheListFindsByHungarianLetters) {
  TinyDb db;
  db.registerSources();
  db.openAll();
  for (const char *name : {"Ajka", "Ágyas", "Ón", "Ötvös"}) {
    db.tbl_T_Horgaszhely.insert();
    db.tbl_T_Horgaszhely.fieldByName(QStringLiteral("NEV")).setAsString(QString::fromUtf8(name));
    db.tbl_T_Horgaszhely.post();
  }
  forms::TFormBase form;
  auto *before = new QLineEdit(&form);
  auto *combo = laidOutCombo(form, {before});
  combo->setListSource(QStringLiteral("dsr_T_Horgaszhely"));
  combo->setListField(QStringLiteral("NEV"));
  form.show();
  QApplication::setActiveWindow(&form);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

  QTest::mouseClick(before, Qt::LeftButton);
  QTest::keyClick(before, Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), combo);
  QTest::keyClick(combo, 'A');
  EXPECT_EQ(combo->keyValue(), QStringLiteral("Ágyas"));
  EXPECT_EQ(db.tbl_T_Horgaszhely.fieldByName(QStringLiteral("NEV")).asString(), QStringLiteral("Ágyas"));
  QTest::qWait(QApplication::keyboardInputInterval() + 50);
  QTest::keyClick(combo, 'o');
  EXPECT_EQ(combo->keyValue(), QStringLiteral("Ón"));

  QTest::mouseClick(combo, Qt::LeftButton);
  ASSERT_TRUE(combo->view()->isVisible());
  QTest::qWait(QApplication::keyboardInputInterval() + 50);
  QTest::keyClick(combo->view(), 'a');
  QTest::keyClick(combo->view(), Qt::Key_Return);
  EXPECT_FALSE(combo->view()->isVisible());
  EXPECT_EQ(combo->keyValue(), QStringLiteral("Ágyas"));
}
