// TForm150: the recipe delete window: the current dish read-only with its ingredients, and
// "Törlés" removing both after a question.
#pragma once

#include "platform/forms/form_base.h"

class QLabel;
class QPushButton;

namespace dbctrls {
class DbEdit;
class DbGrid;
class DbMemo;
}  // namespace dbctrls

class TForm150 : public forms::TFormBase {
  Q_OBJECT

 public:
  explicit TForm150(QWidget *parent = nullptr);

  void FormShow() override;
  void BitBtn2Click();  // "Törlés"
  void BitBtn1Click();  // "Befejezés"

  forms::Lazy<QLabel> Label1{this};  // "Tárolt halételek száma"
  forms::Lazy<QLabel> Label2{this};  // the record count
  forms::Lazy<QPushButton> BitBtn2{this};
  forms::Lazy<QPushButton> BitBtn1{this};
  forms::Lazy<dbctrls::DbEdit> DBEdit1{this};  // NEV
  forms::Lazy<dbctrls::DbEdit> DBEdit2{this};  // JHAL
  forms::Lazy<dbctrls::DbEdit> DBEdit3{this};  // ELKIDO
  forms::Lazy<dbctrls::DbEdit> DBEdit4{this};  // ELKNF
  forms::Lazy<dbctrls::DbEdit> DBEdit5{this};  // ENERG
  forms::Lazy<dbctrls::DbMemo> DBMemo1{this};  // LEIRAS
  forms::Lazy<QLabel> Label13{this};           // the number of the dish's ingredients
  forms::Lazy<dbctrls::DbGrid> DBGrid1{this};

 protected:
  void buildControls() override;

 private:
  // The dish's ingredients, then the dish: all or nothing. False after the message.
  bool deleteDish();
};

extern TForm150 *Form150;
