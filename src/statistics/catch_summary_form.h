// TForm151: the catch summary of a date range: every species caught with the number and weight
// of its fish, the totals of all, noble and other fish and the two average weights; from the list
// a share-of-the-whole pie per species and the bar charts of all species by number or weight.
#pragma once

#include <QString>

#include <array>
#include <cstdint>

#include "platform/forms/form_base.h"

class QFrame;
class QLabel;
class QMenu;
class QPushButton;

namespace dbctrls {
class DataSource;
class DbGrid;
}  // namespace dbctrls
namespace forms {
class MaskEdit;
}
namespace storage {
class Query;
}

namespace statistics {

// The six sums of the totals statement, kept between collections; the number and the weight of
// all fish are the wholes of the two pies.
struct CatchTotals {
  std::int64_t fish = 0;
  double weight = 0;
  std::int64_t nobleFish = 0;
  double nobleWeight = 0;
  std::int64_t otherFish = 0;
  double otherWeight = 0;
};

// Average weight of a number of fish, rounded to two decimals half to even; 0 where there are no
// fish to divide by.
double averageWeight(double weight, std::int64_t fish);

// The texts of the eight value labels Label14 ... Label21, in that order.
std::array<QString, 8> catchTotalsTexts(const CatchTotals &t);

}  // namespace statistics

class TForm151 : public forms::TFormBase {
  Q_OBJECT

 public:
  explicit TForm151(QWidget *parent = nullptr);

  void BitBtn2Click();            // "Adatgyűjtés"
  void Halakszmasszesen1Click();  // popup "Halak száma"
  void Halakslyasszesen1Click();  // popup "Halak súlya"
  void BitBtn3Click();            // "H. sz."
  void BitBtn4Click();            // "H. s."
  void BitBtn1Click();            // "Befejezés"

  const statistics::CatchTotals &keptTotals() const { return totals_; }

  forms::Lazy<QFrame> Panel1{this};
  forms::Lazy<QFrame> Panel2{this};
  forms::Lazy<QFrame> Panel3{this};
  forms::Lazy<QFrame> Panel4{this};
  forms::Lazy<QPushButton> BitBtn1{this};
  forms::Lazy<QPushButton> BitBtn2{this};
  forms::Lazy<QPushButton> BitBtn3{this};
  forms::Lazy<QPushButton> BitBtn4{this};
  forms::Lazy<QLabel> Label3{this};  // "Fogás eredm. adatokban tárolt half.-ok száma"
  forms::Lazy<QLabel> Label4{this};  // the number of species
  forms::Lazy<QLabel> Label5{this};
  forms::Lazy<QLabel> Label1{this};
  forms::Lazy<QLabel> Label2{this};  // the bold "-" between the dates
  forms::Lazy<forms::MaskEdit> MaskEdit1{this};
  forms::Lazy<forms::MaskEdit> MaskEdit2{this};
  // Value labels: all fish, other fish, noble fish (number, weight), then the two averages.
  forms::Lazy<QLabel> Label14{this};
  forms::Lazy<QLabel> Label15{this};
  forms::Lazy<QLabel> Label16{this};
  forms::Lazy<QLabel> Label17{this};
  forms::Lazy<QLabel> Label18{this};
  forms::Lazy<QLabel> Label19{this};
  forms::Lazy<QLabel> Label20{this};
  forms::Lazy<QLabel> Label21{this};
  forms::Lazy<dbctrls::DbGrid> DBGrid1{this};
  forms::Lazy<QMenu> PopupMenu1{this};
  forms::Lazy<dbctrls::DataSource> DataSource1{this};

  storage::Query *const Query1;  // the species
  storage::Query *const Query2;  // the totals

 protected:
  void buildControls() override;
  void FormShow() override;

 private:
  void collect();
  void showBars(const QString &valueColumn, const QString &what);
  std::array<QLabel *, 8> valueLabels() const;

  statistics::CatchTotals totals_;
  // The range of the last collection, as its fields read then: the bars come from it, whatever
  // the fields were retyped to since.
  QString collectedFrom_;
  QString collectedTo_;
};

extern TForm151 *Form151;
