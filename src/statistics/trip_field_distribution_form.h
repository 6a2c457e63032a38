// The catch distributions by one field of the trip record: how the trips of a date range that
// caught fish, and their fish, spread over the places, the weather, the water level and the
// other trip fields. One template, TripFieldDistributionForm, runs one grouped statement per
// collection; the ten windows (TForm109 ... TForm138) differ only by their row of
// kTripFieldMembers.
#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

#include "statistics/distribution_form.h"
#include "statistics/statistics_rules.h"

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;

namespace dbctrls {
class DataSource;
class DbLookupComboBox;
}  // namespace dbctrls
namespace storage {
class Query;
}

namespace statistics {

enum class TripFieldKind {
  Text,   // empty text when not given
  Whole,  // 0 when not given
};

// The extra condition two windows offer beside the date range.
enum class TripFieldOption {
  None,
  Place,          // CheckBox1 "Horgászhely" with a list of the fishing places
  WindDirection,  // CheckBox1 "Szélirány" with a free text
};

// Everything one window of the family has of its own.
struct TripFieldMember {
  const char *globalName;  // "Form111"
  const char *field;       // the grouped trip field F; its count column is C + F
  TripFieldKind kind;
  TripFieldOption option = TripFieldOption::None;
  const char *caption;
  const char *countCaption;      // Label3
  const char *captionWords;      // the grid's name and the bar chart's caption words
  const char *firstColumnTitle;  // the grid's title of F
  PieWords occurrence;           // the "Előfordulás" pie
  const char *columnPieTitle;    // the six column pies' title, before " - " and the column's words
  const char *barTitleWords;     // the bar chart's title words
  const char *barEnding;         // the ending of the form's own "Összes." chart
  const char *chartEnding;       // the ending the bar chart's "Előf." button redraws with
};

// The ten windows in the order of their menu commands.
extern const std::array<TripFieldMember, 10> kTripFieldMembers;
const TripFieldMember &tripFieldMemberOf(const char *globalName);

// One of the six column pies, the same in every window.
struct ColumnPie {
  const char *menuItem;  // the popup item's object name
  const char *text;      // the popup item's text
  const char *hint;
  const char *column;
  bool weight;  // a real column: its pie divides reals
  const char *caption;
  const char *totalCaption;
  const char *columnWords;
  const char *sliceLabel;
};
extern const std::array<ColumnPie, 6> kColumnPies;

// The statement of a member, four lines; with the option ticked the third line asks for the
// place or wind direction as a third parameter. Then its result filter.
QStringList tripFieldStatement(const TripFieldMember &m, bool optionTicked);
QString tripFieldResultFilter(const TripFieldMember &m);
// The title of a column pie of the member.
QString columnPieTitle(const TripFieldMember &m, const ColumnPie &pie);

// A column's text in the grid read back as a number (whole, or real with a decimal comma);
// none for an empty text or one that is no number.
std::optional<Amount> columnTextAmount(const QString &text, bool weight);

// The seven totals of a collection: the count column, then SHSZ, SHS, SNHSZ, SNHS, SEHSZ, SEHS.
inline constexpr std::array<const char *, 6> kSumColumns = {"SHSZ", "SHS", "SNHSZ", "SNHS", "SEHSZ", "SEHS"};
using TripFieldTotals = std::array<Amount, 7>;
TripFieldTotals emptyTotals();

// The grouped-query distribution form. Its result is the grouped statement's, under the fixed
// result filter; the grid shows it through the form's own DataSource1.
class TripFieldDistributionForm : public CatchDistributionForm {
  Q_OBJECT

 public:
  // The window of the row named globalName ("Form111").
  TripFieldDistributionForm(const char *globalName, QWidget *parent);

  const TripFieldMember &member() const { return member_; }

  void FormShow() override;
  void Elforduls1Click();
  void Halakszmasszesen1Click();
  void Halakslyasszesen1Click();
  void Nemeshalakszma1Click();
  void Nemeshalakslya1Click();
  void Egybhalakszma1Click();
  void Egybhalakslya1Click();

  // The totals of the last collection; all 0 before the first.
  const TripFieldTotals &totals() const { return totals_; }

  DistributionTexts distributionTexts() const override;

  // Label1 is the date caption (of the from-date, with an option).
  forms::Lazy<QLabel> Label5{this};        // "Figyelembe vehető időszak:" (windows without an option)
  forms::Lazy<QLabel> Label6{this};        // "Horgászat dátuma (ig)" (windows with an option)
  forms::Lazy<QCheckBox> CheckBox1{this};  // windows with an option
  forms::Lazy<dbctrls::DbLookupComboBox> DBLookupComboBox1{this};  // the place window
  forms::Lazy<QLineEdit> Edit1{this};                              // the wind-strength window
  forms::Lazy<QMenu> PopupMenu1{this};
  forms::Lazy<QAction> Elforduls1{this};
  forms::LazyArray<QAction, 6> ColumnPieItems{this};  // Halakszmasszesen1 ... Egybhalakslya1
  forms::Lazy<storage::Query> Query1{this};
  forms::Lazy<dbctrls::DataSource> DataSource1{this};

 protected:
  void buildControls() override;
  void collect() override;
  QString summaryEnding() const override;
  void releaseResult() override;

 private:
  TripFieldDistributionForm(const TripFieldMember &member, QWidget *parent);
  void columnPie(int index);
  void buildDateRange(QFrame *panel);

  const TripFieldMember &member_;
  TripFieldTotals totals_ = emptyTotals();
};

}  // namespace statistics

// The ten windows, each one row of kTripFieldMembers.

// TForm109: the catch distribution by place.
class TForm109 : public statistics::TripFieldDistributionForm {
  Q_OBJECT
 public:
  explicit TForm109(QWidget *parent = nullptr);
};
extern TForm109 *Form109;

// TForm111: the catch distribution by weather.
class TForm111 : public statistics::TripFieldDistributionForm {
  Q_OBJECT
 public:
  explicit TForm111(QWidget *parent = nullptr);
};
extern TForm111 *Form111;

// TForm137: the catch distribution by weather front.
class TForm137 : public statistics::TripFieldDistributionForm {
  Q_OBJECT
 public:
  explicit TForm137(QWidget *parent = nullptr);
};
extern TForm137 *Form137;

// TForm112: the catch distribution by water level, optionally at one place.
class TForm112 : public statistics::TripFieldDistributionForm {
  Q_OBJECT
 public:
  explicit TForm112(QWidget *parent = nullptr);
};
extern TForm112 *Form112;

// TForm113: the catch distribution by water temperature.
class TForm113 : public statistics::TripFieldDistributionForm {
  Q_OBJECT
 public:
  explicit TForm113(QWidget *parent = nullptr);
};
extern TForm113 *Form113;

// TForm114: the catch distribution by moon phase.
class TForm114 : public statistics::TripFieldDistributionForm {
  Q_OBJECT
 public:
  explicit TForm114(QWidget *parent = nullptr);
};
extern TForm114 *Form114;

// TForm138: the catch distribution by air pressure.
class TForm138 : public statistics::TripFieldDistributionForm {
  Q_OBJECT
 public:
  explicit TForm138(QWidget *parent = nullptr);
};
extern TForm138 *Form138;

// TForm115: the catch distribution by wind direction.
class TForm115 : public statistics::TripFieldDistributionForm {
  Q_OBJECT
 public:
  explicit TForm115(QWidget *parent = nullptr);
};
extern TForm115 *Form115;

// TForm116: the catch distribution by wind strength, optionally under one wind direction.
class TForm116 : public statistics::TripFieldDistributionForm {
  Q_OBJECT
 public:
  explicit TForm116(QWidget *parent = nullptr);
};
extern TForm116 *Form116;

// TForm117: the catch distribution by where the fishing took place (shore, jetty, boat).
class TForm117 : public statistics::TripFieldDistributionForm {
  Q_OBJECT
 public:
  explicit TForm117(QWidget *parent = nullptr);
};
extern TForm117 *Form117;
