// TForm131: the address search: a name typed letter by letter positions the addresses; the
// record view shows the one found. It has no showing handler: the search text and the
// position stay as they were left.
#pragma once

#include "platform/dbctrls/db_grid.h"
#include "platform/dbctrls/table_idioms.h"
#include "platform/forms/form_base.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

class TForm131 : public forms::TFormBase {
  Q_OBJECT

 public:
  explicit TForm131(QWidget *parent = nullptr);
  ~TForm131() override;

  void BitBtn1Click();     // "Befejezés"
  void BitBtn2Click();     // "Megtekint"
  void DBGrid1DblClick();  // the same

  forms::Lazy<QLineEdit> Edit1{this};
  forms::Lazy<QPushButton> BitBtn1{this};
  forms::Lazy<QPushButton> BitBtn2{this};
  forms::Lazy<dbctrls::DbGrid> DBGrid1{this};

 protected:
  void buildControls() override;

 private:
  std::unique_ptr<dbctrls::SearchForm> search_;
};

extern TForm131 *Form131;
