// TForm134: the settlement search: the shipped postal codes browsed and searched by settlement
// name or by postal code. It borrows the index of Irsz while it is open and gives it back on
// every way of closing.
#pragma once

#include "platform/forms/form_base.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace dbctrls {
class DbGrid;
class DbNavigator;
}  // namespace dbctrls

class TForm134 : public forms::TFormBase {
  Q_OBJECT

 public:
  explicit TForm134(QWidget *parent = nullptr);

  void Edit1Change();
  void RadioButton1Click();  // "Irányító szám"
  void RadioButton1KeyPress();
  void RadioButton2Click();  // "Település"
  void RadioButton2KeyPress();
  void BitBtn1Click();  // "Befejezés"

  // The index Irsz had when the window was shown.
  const QString &keptIndexName() const { return keptIndexName_; }

  forms::Lazy<QLabel> Label1{this};  // "Tárolt rekordok száma"
  forms::Lazy<QLabel> Label2{this};  // the record count
  forms::Lazy<QLabel> Label3{this};  // what Edit1 searches for
  forms::Lazy<QLineEdit> Edit1{this};
  forms::Lazy<QRadioButton> RadioButton1{this};
  forms::Lazy<QRadioButton> RadioButton2{this};
  forms::Lazy<dbctrls::DbNavigator> DBNavigator1{this};
  forms::Lazy<QPushButton> BitBtn1{this};
  forms::Lazy<dbctrls::DbGrid> DBGrid1{this};

 protected:
  void buildControls() override;
  void FormShow() override;
  void FormClose() override;
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  // What choosing a search order does: the index, the caption, the edit's length, an empty edit.
  struct Order {
    const char *index;
    const char *caption;
    int length;
  };
  static const Order kByCode;
  static const Order kBySettlement;
  void chooseOrder(const Order &order);

  QString keptIndexName_;
};

extern TForm134 *Form134;
