// The layout the recipe add and modify windows share: a top panel with the count and the
// buttons, the dish's fields (each window its own), the ingredient inputs with the button
// that adds one, and the ingredient list with its "Törlés" popup.
#pragma once

#include "platform/forms/form_base.h"

#include <QString>

#include <optional>

class QAction;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace dbctrls {
class DbGrid;
}
namespace forms {
class MaskEdit;
}
namespace storage {
class Table;
}

namespace books {

extern const QString kAttention;            // "Figyelem:"
extern const QString kRecipeSearchCaption;  // "Étel recept keresés:"
extern const QString kErrorCaption;         // "Hiba történt:"

// The entry lengths of a dish's fields, in the add and the modify window alike: the name in
// characters, the preparation time and the energy in digits, the difficulty in characters.
inline constexpr int kDishNameLength = 40;
inline constexpr int kPreparationTimeDigits = 3;
inline constexpr int kDifficultyLength = 1;
inline constexpr int kEnergyDigits = 4;
// The mask of a whole number of so many digits ("999").
QString digitsMask(int digits);

// An ingredient as the inputs give it, checked.
struct IngredientInput {
  QString name;  // as typed
  std::optional<double> amount;
  QString unit;
  QString note;
};

// Writes the ingredient's four fields into the table's current record (NEV is the caller's).
void writeIngredient(storage::Table &t, const IngredientInput &in);

// The staging table, the ingredients, when the data module has them open, else nullptr.
storage::Table *stagingTable();
storage::Table *ingredientTable();

class RecipeEntryForm : public forms::TFormBase {
  Q_OBJECT

 public:
  struct Texts {
    const char *objectName;
    QString caption;
    QString storeText, storeHint;      // "Tárol" / "Módosít"
    QString discardHint;               // of "Elvet"
    QString ingredientSource;          // the list's data source
    storage::Table *(*ingredients)();  // the list's table, when open
  };

  forms::Lazy<QLabel> Label1{this};  // "Tárolt halételek száma"
  forms::Lazy<QLabel> Label2{this};  // the record count
  forms::Lazy<QPushButton> BitBtn2{this};
  forms::Lazy<QPushButton> BitBtn3{this};        // "Elvet"
  forms::Lazy<QPushButton> BitBtn1{this};        // "Befejezés"
  forms::Lazy<QLineEdit> Edit2{this};            // ingredient name
  forms::Lazy<forms::MaskEdit> MaskEdit3{this};  // amount
  forms::Lazy<QComboBox> ComboBox2{this};        // unit
  forms::Lazy<QLineEdit> Edit3{this};            // note
  forms::Lazy<QToolButton> SpeedButton1{this};   // adds the ingredient
  forms::Lazy<QLabel> Label13{this};             // the number of ingredients listed
  forms::Lazy<dbctrls::DbGrid> DBGrid1{this};
  forms::Lazy<QAction> rls1{this};  // the list's popup "Törlés"

  virtual void BitBtn2Click() = 0;
  virtual void BitBtn3Click() = 0;
  virtual void SpeedButton1Click() = 0;
  virtual void rls1Click() = 0;
  void BitBtn1Click();

 protected:
  RecipeEntryForm(Texts texts, QWidget *parent);

  void buildControls() override;
  // The dish's own fields, in the grid from its first row.
  virtual void buildDishFields(QGridLayout *grid) = 0;

  // The ingredient inputs checked ("Hozzávaló nevének megadása kötelező !!!", "Hibás
  // mennyiség adat !!!"); nullopt after the message.
  std::optional<IngredientInput> readIngredient();
  void clearIngredientInputs();
  // Label2 := the number of dishes; Label13 := the rows the list shows.
  void showCount();
  void showIngredientCount();

 private:
  Texts texts_;
};

}  // namespace books
