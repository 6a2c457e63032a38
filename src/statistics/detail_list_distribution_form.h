// The catch distributions by a trip's detail list: how often the methods, the equipment, the
// groundbait and the bait were named on the trips of a date range, and the fish caught on
// those trips. The trips are walked through the data module (its order and catch filter
// apply) and counted into Stat_tmp. One template, DetailListDistributionForm; the four windows
// (TForm118 ... TForm121) differ only by their row of kDetailListMembers.
#pragma once

#include <QString>

#include <array>
#include <cstdint>

#include "platform/forms/form_base.h"
#include "statistics/distribution_chart_form.h"
#include "statistics/share_of_whole_form.h"

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

namespace dbctrls {
class DbGrid;
}
namespace forms {
class MaskEdit;
}
namespace storage {
class Table;
}

namespace statistics {

struct DetailListMember {
  const char *globalName;  // "Form118"
  const char *listTable;   // the trip's list, a detail of Fogas: "Fogas_hmodsz"
  const char *itemField;   // "HMODSZER"
  const char *itemWord;    // "Horgász módszer"
  const char *countCaption;
  const char *firstColumnTitle;
  const char *searchCaption;  // of a failed search in Stat_tmp
};

extern const std::array<DetailListMember, 4> kDetailListMembers;
const DetailListMember &DetailListMemberOf(const char *globalName);

// Texts formed from the item word.
QString DetailListCaption(const DetailListMember &m);
QString DetailListHint(const DetailListMember &m);
ShareTexts DetailListShareTexts(const DetailListMember &m);
QString DetailListBarEnding(const DetailListMember &m);

class DetailListDistributionForm : public forms::TFormBase, public DistributionSource {
  Q_OBJECT

 public:
  DetailListDistributionForm(const DetailListMember &member, QWidget *parent);

  const DetailListMember &member() const { return member_; }

  void FormShow() override;
  void FormClose() override;
  void BitBtn2Click();  // "Adatgyűjtés"
  void BitBtn3Click();  // "Összes."
  void BitBtn1Click();  // "Befejezés"
  void DBGrid1DblClick();

  // The occurrences of the last collection that found items; 0 before.
  std::int64_t occurrenceTotal() const { return occurrenceTotal_; }

  bool isSourceShowing() const override;
  QString fromDateText() const override;
  QString toDateText() const override;
  dbctrls::DbGrid *resultGrid() const override;
  DistributionTexts distributionTexts() const override;

  forms::Lazy<QFrame> Panel1{this};
  forms::Lazy<QFrame> Panel2{this};
  forms::Lazy<QFrame> Panel3{this};
  forms::Lazy<QPushButton> BitBtn2{this};  // "Adatgyűjtés"
  forms::Lazy<QPushButton> BitBtn3{this};  // "Összes."
  forms::Lazy<QPushButton> BitBtn1{this};  // "Befejezés"
  forms::Lazy<QLabel> Label3{this};        // count caption
  forms::Lazy<QLabel> Label4{this};        // number of items found
  forms::Lazy<QLabel> Label1{this};        // "Elkészült:"
  forms::Lazy<QLabel> Label2{this};        // percentage of the trips walked
  forms::Lazy<QProgressBar> ProgressBar1{this};
  forms::Lazy<QLabel> Label6{this};  // "Horgászat dátuma (tól):"
  forms::Lazy<QLabel> Label5{this};  // "-"
  forms::Lazy<QLabel> Label7{this};  // "Horgászat dátuma (ig):"
  forms::Lazy<forms::MaskEdit> MaskEdit1{this};
  forms::Lazy<forms::MaskEdit> MaskEdit2{this};
  forms::Lazy<dbctrls::DbGrid> DBGrid1{this};

 protected:
  void buildControls() override;

 private:
  void collect();
  void walkTrips(const QString &from, const QString &to);

  const DetailListMember &member_;
  std::int64_t occurrenceTotal_ = 0;
};

}  // namespace statistics

// TForm118: the catch distribution by fishing method.
class TForm118 : public statistics::DetailListDistributionForm {
  Q_OBJECT
 public:
  explicit TForm118(QWidget *parent = nullptr);
};
extern TForm118 *Form118;

// TForm119: the catch distribution by equipment.
class TForm119 : public statistics::DetailListDistributionForm {
  Q_OBJECT
 public:
  explicit TForm119(QWidget *parent = nullptr);
};
extern TForm119 *Form119;

// TForm120: the catch distribution by groundbait.
class TForm120 : public statistics::DetailListDistributionForm {
  Q_OBJECT
 public:
  explicit TForm120(QWidget *parent = nullptr);
};
extern TForm120 *Form120;

// TForm121: the catch distribution by bait.
class TForm121 : public statistics::DetailListDistributionForm {
  Q_OBJECT
 public:
  explicit TForm121(QWidget *parent = nullptr);
};
extern TForm121 *Form121;
