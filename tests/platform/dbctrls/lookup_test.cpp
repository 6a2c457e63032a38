#include <gtest/gtest.h>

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
  auto *combo = new DbLookupComboBox(&form);
  new QVBoxLayout(&form);
  form.layout()->addWidget(combo);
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
