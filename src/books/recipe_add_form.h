// TForm148: the recipe add window: a new dish in unbound inputs, its ingredients staged in
// Recept_hv_tmp, and "Tárol" storing the dish with its ingredients at once.
#pragma once

#include "books/recipe_entry_form.h"

class QPlainTextEdit;

namespace dbctrls {
class DbLookupComboBox;
}

class TForm148 : public books::RecipeEntryForm {
  Q_OBJECT

 public:
  explicit TForm148(QWidget *parent = nullptr);

  void FormShow() override;
  // Staged ingredients are thrown away only when the user says so.
  bool FormCloseQuery() override;
  void FormClose() override;
  void BitBtn2Click() override;       // "Tárol"
  void BitBtn3Click() override;       // "Elvet"
  void SpeedButton1Click() override;  // stages an ingredient
  void rls1Click() override;          // removes the staged ingredient

  forms::Lazy<QLineEdit> Edit1{this};                              // NEV
  forms::Lazy<dbctrls::DbLookupComboBox> DBLookupComboBox1{this};  // JHAL
  forms::Lazy<forms::MaskEdit> MaskEdit1{this};                    // ELKIDO
  forms::Lazy<QComboBox> ComboBox1{this};                          // ELKNF
  forms::Lazy<forms::MaskEdit> MaskEdit2{this};                    // ENERG
  forms::Lazy<QPlainTextEdit> Memo1{this};                         // LEIRAS

 protected:
  void buildDishFields(QGridLayout *grid) override;

 private:
  // The checks of "Tárol" before anything is written; false after the message.
  bool checkDish(const QString &name);
  // The dish, its staged ingredients and the emptied staging: all or nothing. False after
  // the message; the inputs and the staged rows then stay.
  bool storeDish(const QString &name);
  void clearInputs();
  void discardStaged();
};

extern TForm148 *Form148;
