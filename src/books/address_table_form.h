// TForm130: the address table view: every address in a grid whose columns the user shows and
// hides through the grid's popup menu.
#pragma once

#include "masterdata/master_forms.h"

#include <array>

class QAction;
class QMenu;
class QPushButton;

namespace dbctrls {
class DbGrid;
class DbNavigator;
}  // namespace dbctrls

class TForm130 : public masterdata::MasterForm {
  Q_OBJECT

 public:
  static constexpr int kColumnCount = 13;

  explicit TForm130(QWidget *parent = nullptr);

  void BitBtn2Click();  // "Normál"
  // The popup items in menu order: each shows or hides the grid column of its position.
  void Nv1Click() { columnItemClick(0); }
  void pus1Click() { columnItemClick(1); }
  void Irszm1Click() { columnItemClick(2); }
  void elepls1Click() { columnItemClick(3); }
  void Utca1Click() { columnItemClick(4); }
  void Hzszm1Click() { columnItemClick(5); }
  void elefon1Click() { columnItemClick(6); }
  void Fax1Click() { columnItemClick(7); }
  void Email1Click() { columnItemClick(8); }
  void Internet1Click() { columnItemClick(9); }
  void EgybA1Click() { columnItemClick(10); }
  void EgybB1Click() { columnItemClick(11); }
  void EgybC1Click() { columnItemClick(12); }

  forms::Lazy<dbctrls::DbNavigator> DBNavigator1{this};
  forms::Lazy<QPushButton> BitBtn2{this};  // "Normál"
  forms::Lazy<dbctrls::DbGrid> DBGrid1{this};
  forms::Lazy<QMenu> PopupMenu1{this};
  forms::LazyArray<QAction, kColumnCount> ColumnItems{this};  // Nv1 ... EgybC1

 protected:
  void buildTopPanel(QHBoxLayout *top) override;
  void buildFields(QWidget *panel) override;
  void FormShow() override;

 private:
  void columnItemClick(int column);
  void applyColumnChoice();
};

extern TForm130 *Form130;
