// TForm124: the backup log view, a read-only grid over M_naplo with the number of records.
#pragma once

#include "platform/forms/form_base.h"

#include <vector>

class QLabel;
class QPushButton;

namespace dbctrls {
class DbGrid;
struct GridColumn;
}  // namespace dbctrls

namespace archive {
// The grid's columns: field, title, width, alignment and background.
std::vector<dbctrls::GridColumn> BackupLogColumns();
}  // namespace archive

class TForm124 : public forms::TFormBase {
  Q_OBJECT

 public:
  explicit TForm124(QWidget *parent = nullptr);

  void FormShow() override;
  void BitBtn1Click();  // "Befejezés"

  forms::Lazy<QLabel> Label1{this};  // "Napló sorainak száma"
  forms::Lazy<QLabel> Label2{this};  // the record count, taken at showing
  forms::Lazy<QPushButton> BitBtn1{this};
  forms::Lazy<dbctrls::DbGrid> DBGrid1{this};

 protected:
  void buildControls() override;
};

extern TForm124 *Form124;
