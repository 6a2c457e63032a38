// TForm146: the recipe filter by characteristic fish: one relation and one fish, switched on
// or off; the filter stays on the recipe table for every recipe window until switched off.
#pragma once

#include "platform/forms/form_base.h"

#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace dbctrls {
class DbLookupComboBox;
}
namespace storage {
class DataSet;
}

namespace books {

// The relations the filter offers, in the list's order.
extern const QStringList kFilterRelations;
// Whether the text is exactly one of them (a blank around it makes it none).
bool isFilterRelation(const QString &text);
// The filter text "JHAL", the relation and the fish's name in quotes (quotes inside
// doubled), with no blanks between them.
QString fishFilterText(const QString &relation, const QString &fish);
// Sets the text and switches the filter on. A text the storage refuses is reported
// ("Hibás a szűrési feltétel !!!" and the reason below it, caption "Szűrő beállítása:") and
// leaves the filter as it was; the answer is whether the filter is on.
bool switchFilterOn(storage::DataSet &table, const QString &text);

}  // namespace books

class TForm146 : public forms::TFormBase {
  Q_OBJECT

 public:
  explicit TForm146(QWidget *parent = nullptr);

  void FormShow() override;
  void BitBtn2Click();  // "Beállít"
  void BitBtn1Click();  // "Befejezés"

  forms::Lazy<QLabel> Label2{this};  // "Szűrés"
  forms::Lazy<QLabel> Label3{this};  // "Bekapcsolva" or "Kikapcsolva"
  forms::Lazy<QLabel> Label1{this};  // "Jellemző hal ->"
  forms::Lazy<QComboBox> ComboBox1{this};
  forms::Lazy<dbctrls::DbLookupComboBox> DBLookupComboBox1{this};
  forms::Lazy<QRadioButton> RadioButton1{this};  // "Bekapcsolva"
  forms::Lazy<QRadioButton> RadioButton2{this};  // "Kikapcsolva"
  forms::Lazy<QPushButton> BitBtn2{this};
  forms::Lazy<QPushButton> BitBtn1{this};

 protected:
  void buildControls() override;

 private:
  // Label3 and the browser's count after the filter changed.
  void showState(bool on);
  // After a refused relation, fish or text: the relation and the fish of the filter in force.
  void showFilterInForce(const storage::DataSet &t);

  // The relation and the fish of the filter this window last switched on, and its text.
  struct Applied {
    QString relation;
    QString fish;
    QString text;
  };
  Applied applied_;
};

extern TForm146 *Form146;
