// TForm140: the moon phase of one day, the day on which the moon table stands: the date,
// the phase as text and the moon's picture, with how and from what the table was computed.
#pragma once

#include "platform/dbctrls/db_controls.h"
#include "platform/forms/form_base.h"

#include <QString>

class QLabel;

namespace storage {
class Table;
}

namespace books {

// The source of the moon table, which the link label shows and opens.
inline constexpr const char *kMoonSourceAddress = "http://libnova.sourceforge.net/";

// Puts the picture table on the picture of a phase: by the percentage alone for 0 and 100,
// else on the first row with both the percentage and the direction. A database error is
// reported ("Hiba történt !!!", caption "Holdfázis keresése:") and counts as not found.
bool findMoonPicture(storage::Table &pictures, int phase, bool waxing);

}  // namespace books

class TForm140 : public forms::TFormBase {
  Q_OBJECT

 public:
  explicit TForm140(QWidget *parent = nullptr);

  void FormShow() override;
  void Label7Click();

  forms::Lazy<QLabel> Label1{this};  // "Dátum"
  forms::Lazy<QLabel> Label2{this};  // the day
  forms::Lazy<QLabel> Label3{this};  // "Holdfázis"
  forms::Lazy<QLabel> Label4{this};  // the phase text
  forms::Lazy<dbctrls::DbImage> DBImage1{this};
  forms::Lazy<QLabel> Label5{this};  // how the phases were computed
  forms::Lazy<QLabel> Label6{this};  // the source of the data
  forms::Lazy<QLabel> Label7{this};  // the source's web address

 protected:
  void buildControls() override;
  bool eventFilter(QObject *watched, QEvent *e) override;
};

extern TForm140 *Form140;
