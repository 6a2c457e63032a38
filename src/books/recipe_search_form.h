// TForm145: the recipe search: the dish found while its name is typed becomes the recipe
// table's current dish, which the browser shows once the search is closed.
#pragma once

#include "platform/forms/form_base.h"

class QLabel;
class QLineEdit;

class TForm145 : public forms::TFormBase {
  Q_OBJECT

 public:
  explicit TForm145(QWidget *parent = nullptr);

  void FormShow() override;
  void Edit1Change(const QString &text);

  static const QString kSearchCaption;  // "Étel recept keresés:"

  forms::Lazy<QLabel> Label2{this};  // "Étel receptek száma"
  forms::Lazy<QLabel> Label3{this};  // the record count
  forms::Lazy<QLabel> Label1{this};  // "Név"
  forms::Lazy<QLineEdit> Edit1{this};

 protected:
  void buildControls() override;
};

extern TForm145 *Form145;
