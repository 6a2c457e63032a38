// TForm139: the moon-phase search: the days of the moon table, found while a date is typed;
// a double click shows that day's phase.
#pragma once

#include "platform/dbctrls/db_grid.h"
#include "platform/dbctrls/table_idioms.h"
#include "platform/forms/form_base.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

class TForm139 : public forms::TFormBase {
  Q_OBJECT

 public:
  explicit TForm139(QWidget *parent = nullptr);
  ~TForm139() override;

  void FormShow() override;
  void DBGrid1DblClick();
  void BitBtn1Click();

  forms::Lazy<QLabel> Label1{this};  // "Dátum:"
  forms::Lazy<QLineEdit> Edit1{this};
  forms::Lazy<QPushButton> BitBtn1{this};  // "Befejezés"
  forms::Lazy<dbctrls::DbGrid> DBGrid1{this};

 protected:
  void buildControls() override;

 private:
  std::unique_ptr<dbctrls::SearchForm> search_;
};

extern TForm139 *Form139;
