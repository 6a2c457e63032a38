// TForm48: the master-data menu: one place from which every add, modify and delete window of
// the seven master tables opens, also while another window is open.
#pragma once

#include "platform/forms/form_base.h"

#include <QString>

#include <span>

class QComboBox;
class QLabel;
class QPushButton;

namespace masterdata {

struct MenuAction {
  const char *text;  // the action as the list shows it
  const char *form;  // the global name of the window it opens
};
// The actions, in the list's order.
std::span<const MenuAction> menuActions();
// The action whose text equals this one exactly (case, accents and blanks count); nullptr
// when none does.
const MenuAction *findMenuAction(const QString &text);

}  // namespace masterdata

class TForm48 : public forms::TFormBase {
  Q_OBJECT

 public:
  explicit TForm48(QWidget *parent = nullptr);

  void FormShow() override;
  void BitBtn1Click();  // "Befejezés"
  void BitBtn2Click();  // "Végrehajt"

  forms::Lazy<QPushButton> BitBtn2{this};  // "Végrehajt"
  forms::Lazy<QPushButton> BitBtn1{this};  // "Befejezés"
  forms::Lazy<QLabel> Label1{this};        // "Végrehajtandó eljárás"
  forms::Lazy<QComboBox> ComboBox1{this};

 protected:
  void buildControls() override;
};

extern TForm48 *Form48;
