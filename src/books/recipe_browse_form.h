// TForm144: the recipe browser: the dishes of the recipe book with the current dish's
// ingredients and preparation, and the buttons to its search, fish filter, printed recipe and
// the add, modify and delete windows.
#pragma once

#include "platform/forms/form_base.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace dbctrls {
class DbEdit;
class DbGrid;
class DbMemo;
class DbNavigator;
class DbText;
}  // namespace dbctrls
namespace storage {
class Table;
}

namespace books {
// The recipe table when the data module has it open, else nullptr.
storage::Table *recipeTable();
// The label shows the number of dishes as the recipe table stands (filter included).
void showRecipeCount(QLabel *label);
}  // namespace books

class TForm144 : public forms::TFormBase {
  Q_OBJECT

 public:
  explicit TForm144(QWidget *parent = nullptr);

  void FormShow() override;
  void SpeedButton1Click();  // "K": the search
  void SpeedButton2Click();  // "S": the fish filter
  void SpeedButton3Click();  // "N": the printed recipe
  void BitBtn2Click();       // "Felvétel"
  void BitBtn3Click();       // "Módosítás"
  void BitBtn4Click();       // "Törlés"
  void BitBtn1Click();       // "Befejezés"

  // Label2 := the number of dishes; the filter, add and delete windows call it too.
  void showCount();

  forms::Lazy<QLabel> Label1{this};  // "Tárolva"
  forms::Lazy<QLabel> Label2{this};  // the record count
  forms::Lazy<dbctrls::DbNavigator> DBNavigator1{this};
  forms::Lazy<QToolButton> SpeedButton1{this};
  forms::Lazy<QToolButton> SpeedButton2{this};
  forms::Lazy<QToolButton> SpeedButton3{this};
  forms::Lazy<QPushButton> BitBtn2{this};
  forms::Lazy<QPushButton> BitBtn3{this};
  forms::Lazy<QPushButton> BitBtn4{this};
  forms::Lazy<QPushButton> BitBtn1{this};
  forms::Lazy<dbctrls::DbGrid> DBGrid1{this};  // the dishes
  forms::Lazy<dbctrls::DbEdit> DBEdit1{this};  // NEV
  forms::Lazy<dbctrls::DbEdit> DBEdit2{this};  // JHAL
  forms::Lazy<dbctrls::DbEdit> DBEdit3{this};  // ELKIDO
  forms::Lazy<dbctrls::DbEdit> DBEdit4{this};  // ELKNF
  forms::Lazy<dbctrls::DbEdit> DBEdit5{this};  // ENERG
  forms::Lazy<dbctrls::DbText> DBText1{this};  // HVALOSZ
  forms::Lazy<dbctrls::DbGrid> DBGrid2{this};  // the current dish's ingredients
  forms::Lazy<dbctrls::DbMemo> DBMemo1{this};  // LEIRAS

 protected:
  void buildControls() override;
};

extern TForm144 *Form144;
