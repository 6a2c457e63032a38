// The fish category distributions: six dialogs in which the user gives up to five ranges of one
// value of the fish species (greatest weight, greatest length, size limit, weight limit, start
// and end of the closed season) and counts the species in each, and their six result views with
// a share-of-the-whole pie of a category on a double click.
#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/forms/form_base.h"
#include "platform/storage/field.h"
#include "statistics/count_view_form.h"

namespace forms {
class MaskEdit;
}
namespace storage {
class Query;
}

namespace statistics {

enum class CategoryKind {
  Number,  // bounds read as decimal numbers, bound as reals; counted and summed
  Text,    // bounds bound as the trimmed text (month and day); counted only
};

inline constexpr int kCategories = 5;

// One member: a category dialog with its result view.
struct CategoryMember {
  const char *dialogName;  // "Form86"
  const char *viewName;    // "Form87"
  QString field;           // of T_Hal; C + field counts, S + field sums
  CategoryKind kind;
  QString editMask;  // "99,99;1;_"
  QChar separator;
  QStringList statement;  // four lines, parameters :Kezd and :Zar
  QString noCategory;     // caption "Hiba:"
  QString formatMessage;  // "%1" stands for the category's "az 1." ... "az 5."; caption "Hiba történt:"
  QString bothBounds;     // caption "Hiba:"
  QString order = {};     // caption "Hiba:"; empty for the text members
  QString dialogCaption;
  QString viewCaption;
  QString countCaption;  // Label1 of the view
  QString columnTitle;   // the view's first column
  ShareTexts pie;
};

// The six dialogs with their views.
extern const std::array<CategoryMember, 6> kCategoryMembers;
const CategoryMember &categoryMemberOf(const char *dialogOrViewName);

// "az 1.", "a 2.", "a 3.", "a 4.", "az 5." for category 1 to 5.
QString categoryOrdinal(int category);

// A bound as typed is empty when, trimmed, it is nothing or the bare separator.
bool isEmptyBound(const QString &text, QChar separator);
// A given bound has only digits and the separator once trimmed (no blank inside).
bool isWellFormedBound(const QString &text, QChar separator);
// A number bound with the decimal comma: ",5" is 0.5 and "12," is 12; 0 when unreadable.
double numberBound(const QString &text);
// The category's label: both bounds trimmed, as typed, joined by " - ".
QString categoryLabel(const QString &lower, const QString &upper);

// A closed-season category whose start is later in the year than its end runs across the year
// end: "12.01 - 02.28" holds December, January and February. Only full day texts ("12.01") are
// read so; any other pair compares as typed.
bool categoryWrapsYearEnd(const CategoryMember &member, const QString &lower, const QString &upper);
// The four statement lines that count one category: the member's own, with the range turned
// into "from the start or up to the end" for a category across the year end.
QStringList categoryStatement(const CategoryMember &member, const QString &lower, const QString &upper);

// Whether a fish species has a value in the member's field, so that it may fall into a
// category. The fish windows store 0 for a measure left empty (and an emptied field is NULL),
// and no species has a greatest weight, length or limit of 0: for the number members 0 and
// NULL are "not given". A closed season without a day text is not given either.
bool categoryValueGiven(const CategoryMember &member, const storage::Value &value);

// What "Elkészít" finds in the ten bounds: the first refusal, or the categories to count.
struct CategoryCheck {
  QString message;  // empty when the run may go on
  QString caption;
  std::vector<int> categories;  // 1 to 5, in order
};
CategoryCheck checkCategories(const CategoryMember &member, const std::array<QString, 10> &bounds);

// The category dialog: ten bound edits, "Elkészít" and "Befejezés".
class CategoryDialog : public forms::TFormBase {
  Q_OBJECT

 public:
  // The dialog of the row named dialogName ("Form86").
  CategoryDialog(const char *dialogName, QWidget *parent);

  void BitBtn2Click();  // "Elkészít"
  void BitBtn1Click();  // "Befejezés"
  // Empties Stat_tmp.
  void EmptyStatTmp();
  // Counts category k (1 to 5) and appends its row to Stat_tmp.
  void CountCategoryRange(int k);

  const CategoryMember &member() const { return member_; }
  std::array<QString, 10> boundTexts() const;

  forms::Lazy<QFrame> Panel1{this};
  forms::Lazy<QFrame> Panel2{this};
  forms::Lazy<QPushButton> BitBtn1{this};
  forms::Lazy<QPushButton> BitBtn2{this};
  forms::LazyArray<QLabel, 5> RowLabels{this};        // Label1 ... Label5: "1." ... "5."
  forms::LazyArray<QLabel, 5> Dashes{this};           // Label6 ... Label10
  forms::LazyArray<forms::MaskEdit, 10> Edits{this};  // MaskEdit1 ... MaskEdit10
  forms::Lazy<dbctrls::DataSource> DataSource1{this};

  storage::Query *const Query1;

 protected:
  void buildControls() override;
  void FormShow() override;
  void FormClose() override;

 private:
  CategoryDialog(const CategoryMember &member, QWidget *parent);
  void run(const std::vector<int> &categories);

  const CategoryMember &member_;
};

// The category result view: a count view of the rows of Stat_tmp.
class CategoryView : public CountView {
  Q_OBJECT

 public:
  // The view of the row named viewName ("Form87").
  CategoryView(const char *viewName, QWidget *parent);
};

}  // namespace statistics

// Greatest weight: categories and their view.
class TForm86 : public statistics::CategoryDialog {
  Q_OBJECT
 public:
  explicit TForm86(QWidget *parent = nullptr);
};
class TForm87 : public statistics::CategoryView {
  Q_OBJECT
 public:
  explicit TForm87(QWidget *parent = nullptr);
};
// Greatest length.
class TForm88 : public statistics::CategoryDialog {
  Q_OBJECT
 public:
  explicit TForm88(QWidget *parent = nullptr);
};
class TForm89 : public statistics::CategoryView {
  Q_OBJECT
 public:
  explicit TForm89(QWidget *parent = nullptr);
};
// Size limit.
class TForm90 : public statistics::CategoryDialog {
  Q_OBJECT
 public:
  explicit TForm90(QWidget *parent = nullptr);
};
class TForm94 : public statistics::CategoryView {
  Q_OBJECT
 public:
  explicit TForm94(QWidget *parent = nullptr);
};
// Weight limit.
class TForm95 : public statistics::CategoryDialog {
  Q_OBJECT
 public:
  explicit TForm95(QWidget *parent = nullptr);
};
class TForm96 : public statistics::CategoryView {
  Q_OBJECT
 public:
  explicit TForm96(QWidget *parent = nullptr);
};
// Start of the closed season.
class TForm100 : public statistics::CategoryDialog {
  Q_OBJECT
 public:
  explicit TForm100(QWidget *parent = nullptr);
};
class TForm101 : public statistics::CategoryView {
  Q_OBJECT
 public:
  explicit TForm101(QWidget *parent = nullptr);
};
// End of the closed season.
class TForm102 : public statistics::CategoryDialog {
  Q_OBJECT
 public:
  explicit TForm102(QWidget *parent = nullptr);
};
class TForm103 : public statistics::CategoryView {
  Q_OBJECT
 public:
  explicit TForm103(QWidget *parent = nullptr);
};

extern TForm86 *Form86;
extern TForm87 *Form87;
extern TForm88 *Form88;
extern TForm89 *Form89;
extern TForm90 *Form90;
extern TForm94 *Form94;
extern TForm95 *Form95;
extern TForm96 *Form96;
extern TForm100 *Form100;
extern TForm101 *Form101;
extern TForm102 *Form102;
extern TForm103 *Form103;
