// TForm149: the recipe modify window: the current dish in data-aware fields, its ingredients
// added and removed straight in Recept_hv, each together with the dish's count of them.
#pragma once

#include "books/recipe_entry_form.h"

#include <functional>

namespace dbctrls {
class DbEdit;
class DbLookupComboBox;
class DbMemo;
}  // namespace dbctrls
namespace storage {
class Database;
}

class TForm149 : public books::RecipeEntryForm {
  Q_OBJECT

 public:
  explicit TForm149(QWidget *parent = nullptr);

  void FormShow() override;
  void BitBtn2Click() override;       // "Módosít"
  void BitBtn3Click() override;       // "Elvet"
  void SpeedButton1Click() override;  // adds an ingredient
  void rls1Click() override;          // removes the current ingredient

  forms::Lazy<dbctrls::DbEdit> DBEdit1{this};                      // NEV
  forms::Lazy<dbctrls::DbLookupComboBox> DBLookupComboBox1{this};  // JHAL
  forms::Lazy<dbctrls::DbEdit> DBEdit2{this};                      // ELKIDO
  forms::Lazy<dbctrls::DbEdit> DBEdit3{this};                      // ELKNF
  forms::Lazy<dbctrls::DbEdit> DBEdit4{this};                      // ENERG
  forms::Lazy<dbctrls::DbMemo> DBMemo1{this};                      // LEIRAS

  static const QString kEditing;  // the refusal to close while a record is being edited

 protected:
  void buildDishFields(QGridLayout *grid) override;
  // Refuses while the dish or an ingredient is being edited.
  bool FormCloseQuery() override;

 private:
  // Posts the dish with HVALOSZ equal to its stored ingredients, after the checks of its
  // name and difficulty; a new name takes the ingredients along. `change` runs first, in the
  // same transaction (an ingredient added or removed). False after the message, with
  // nothing changed and the dish still in edit state.
  bool postDish(const std::function<void(storage::Database &)> &change);
  bool isEditing() const;
  // The dish's name as stored; kept while its record is edited.
  QString storedName_;
};

extern TForm149 *Form149;
