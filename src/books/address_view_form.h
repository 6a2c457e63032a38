// TForm129: the address record view: one address at a time, read-only, with the filter,
// the print of the shown address, and double clicks that hand the e-mail and web address to
// the desktop.
#pragma once

#include "masterdata/master_forms.h"

#include <array>

class QToolButton;

namespace dbctrls {
class DbEdit;
class DbMemo;
class DbNavigator;
}  // namespace dbctrls

class TForm129 : public masterdata::MasterForm {
  Q_OBJECT

 public:
  explicit TForm129(QWidget *parent = nullptr);

  void SpeedButton1Click();  // the filter window
  void SpeedButton2Click();  // print the shown address
  void DBEdit9DblClick();    // e-mail
  void DBEdit10DblClick();   // web address

  forms::Lazy<dbctrls::DbNavigator> DBNavigator1{this};
  forms::Lazy<QToolButton> SpeedButton1{this};
  forms::Lazy<QToolButton> SpeedButton2{this};
  forms::Lazy<dbctrls::DbEdit> DBEdit1{this};   // NEV
  forms::Lazy<dbctrls::DbEdit> DBEdit9{this};   // EMAIL
  forms::Lazy<dbctrls::DbEdit> DBEdit10{this};  // WWW
  forms::Lazy<dbctrls::DbMemo> DBMemo1{this};   // LEIRAS

 protected:
  void buildTopPanel(QHBoxLayout *top) override;
  void buildFields(QWidget *panel) override;
  void FormShow() override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void printShown();
  std::array<QWidget *, 14> card_{};  // the address card, in screen order
};

extern TForm129 *Form129;
