// The catch distributions by a trip's detail list: how often the methods, the equipment, the
// groundbait and the bait were named on the trips of a date range, and the fish caught on
// those trips. The trips are walked through the data module (its order and catch filter
// apply) and counted into Stat_tmp. One template, DetailListDistributionForm; the four windows
// (TForm118 ... TForm121) differ only by their row of kDetailListMembers.
#pragma once

#include <QString>

#include <array>
#include <cstdint>

#include "statistics/distribution_form.h"

class QLabel;

namespace statistics {

struct DetailListMember {
  const char *globalName;  // "Form118"
  const char *listTable;   // the trip's list, a detail of Fogas: "Fogas_hmodsz"
  const char *itemField;   // "HMODSZER"
  const char *itemWord;    // "Horgász módszer": the grid's name and hint, the bar chart's words
  const char *caption;
  const char *countCaption;
  const char *firstColumnTitle;
  const char *searchCaption;  // of a failed search in Stat_tmp
  PieWords occurrence;        // the double click's pie
  const char *barEnding;      // of the "Összes." and "Előf." charts' titles
};

extern const std::array<DetailListMember, 4> kDetailListMembers;
const DetailListMember &detailListMemberOf(const char *globalName);

class DetailListDistributionForm : public CatchDistributionForm {
  Q_OBJECT

 public:
  // The window of the row named globalName ("Form118").
  DetailListDistributionForm(const char *globalName, QWidget *parent);

  const DetailListMember &member() const { return member_; }

  void FormShow() override;
  void FormClose() override;
  void DBGrid1DblClick();

  // The occurrences of the last collection that found items; 0 before.
  std::int64_t occurrenceTotal() const { return occurrenceTotal_; }

  DistributionTexts distributionTexts() const override;

  forms::Lazy<QLabel> Label6{this};  // "Horgászat dátuma (tól):"
  forms::Lazy<QLabel> Label5{this};  // "-"
  forms::Lazy<QLabel> Label7{this};  // "Horgászat dátuma (ig):"

 protected:
  void buildControls() override;
  void collect() override;
  QString summaryEnding() const override;

 private:
  DetailListDistributionForm(const DetailListMember &member, QWidget *parent);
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
