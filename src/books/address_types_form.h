// TForm128: maintenance of the address types: an editable grid and the navigator with all
// its buttons on T_Ctip, with no check of the program's own. Closed by the close box.
#pragma once

#include "masterdata/master_forms.h"

namespace dbctrls {
class DbGrid;
class DbNavigator;
}  // namespace dbctrls

class TForm128 : public masterdata::MasterForm {
  Q_OBJECT

 public:
  explicit TForm128(QWidget *parent = nullptr);

  forms::Lazy<dbctrls::DbNavigator> DBNavigator1{this};
  forms::Lazy<dbctrls::DbGrid> DBGrid1{this};

 protected:
  void buildTopPanel(QHBoxLayout *top) override;
  void buildFields(QWidget *panel) override;
  void FormShow() override;
  // A type typed and left unposted is stored, as a move of the navigator would.
  void done(int r) override;
};

extern TForm128 *Form128;
