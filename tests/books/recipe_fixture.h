// The whole program with a few fish and dishes of the recipe book, and the helpers its tests
// share: opening a window as a user does and reading the browser's lists.
#pragma once

#include "kavrik_fixture.h"

#include "books/recipe_browse_form.h"
#include "books/recipe_filter_form.h"
#include "modal_steps.h"
#include "platform/dbctrls/db_grid.h"
#include "platform/dbctrls/db_lookup_combo_box.h"
#include "qstring_print.h"
#include "user_input.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include <functional>

inline const QString kQuotedFish = QStringLiteral("Pisztráng 'szivárványos'");

class RecipeBook : public KavrikTest {
 protected:
  // A few fish, and dishes with their ingredients, unless the book starts empty.
  virtual bool emptyBook() const { return false; }

  void SetUp() override {
    KavrikTest::SetUp();
    if (HasFatalFailure()) return;
    for (const QString &fish : {QStringLiteral("Ponty"), QStringLiteral("Harcsa"), kQuotedFish})
      addRecord(table("T_Hal"), {{"NEV", fish}});
    if (emptyBook()) return;
    addDish("Halászlé", "Ponty", {"Ponty", "Vöröshagyma", "Pirospaprika"}, "Főzd meg lassú tűzön.");
    addDish("Harcsapaprikás", "Harcsa", {"Harcsa"}, "Paprikás alapra tedd a halat.");
    addDish("Rántott ponty", "Ponty", {"Ponty szelet", "Liszt", "Tojás"}, "Forró olajban süsd ki.");
    addDish("Sült pisztráng", kQuotedFish, {}, "Egészben süsd.");
    recipes().first();
  }

  static storage::Table &recipes() { return *DataModule2->tbl_Recept; }
  static storage::Table &ingredients() { return *DataModule2->tbl_Recept_hv; }

  // The dish, then each ingredient through the detail link, which gives it the dish's name.
  static void addDish(const QString &name, const QString &fish, const QStringList &items,
                      const QString &how) {
    addRecord(recipes(), {{"NEV", name},
                          {"JHAL", fish},
                          {"HVALOSZ", QString::number(items.size())},
                          {"ELKIDO", "45"},
                          {"ELKNF", "2"},
                          {"LEIRAS", how}});
    ASSERT_TRUE(recipes().findKey(QVariant(name)));
    int n = 0;
    for (const QString &item : items) {
      ingredients().insert();
      ingredients().fieldByName("HV_NEV").setAsString(item);
      ingredients().fieldByName("HV_MENNY").setAsFloat(++n + 0.5);
      ingredients().fieldByName("HV_MENNYE").setAsString("dkg");
      ingredients().post();
    }
  }

  static QString currentDish() { return recipes().fieldByName("NEV").asString(); }

  static void whileShown(forms::TFormBase *form, const std::function<void()> &open,
                         const std::function<void()> &action) {
    whileModal(form, open, action);
  }

  // The browser opened from the main menu.
  void inBrowser(const std::function<void()> &work) {
    QAction *command = action("Haltelekreceptjei1");
    ASSERT_NE(command, nullptr);
    whileShown(
        Form144, [command] { command->trigger(); }, work);
  }

  // The filter window from the browser's "S": the relation typed, the fish chosen, "Beállít".
  static void setFishFilter(const QString &relation, const QString &fish) {
    whileShown(
        Form146, [] { click(Form144->SpeedButton2); },
        [&] {
          click(Form146->RadioButton1);
          Form146->ComboBox1->lineEdit()->clear();
          typeInto(Form146->ComboBox1->lineEdit(), relation);
          if (fish.isEmpty())
            Form146->DBLookupComboBox1->clearChoice();
          else
            choose(Form146->DBLookupComboBox1, fish);
          click(Form146->BitBtn2);
        });
  }
  static void switchFilterOff() {
    whileShown(
        Form146, [] { click(Form144->SpeedButton2); },
        [] {
          click(Form146->RadioButton2);
          click(Form146->BitBtn2);
          EXPECT_EQ(Form146->Label3->text(), "Kikapcsolva");
        });
  }

  static QStringList dishesListed() {
    QStringList out;
    for (int r = 0; r < Form144->DBGrid1->rowCount(); ++r) out << Form144->DBGrid1->cellText(r, 0);
    return out;
  }
  // The names in the ingredient grid, sorted.
  static QStringList ingredientsListed() {
    QStringList out;
    for (int r = 0; r < Form144->DBGrid2->rowCount(); ++r) out << Form144->DBGrid2->cellText(r, 0);
    out.sort();
    return out;
  }
};

class EmptyRecipeBook : public RecipeBook {
 protected:
  bool emptyBook() const override { return true; }
};
