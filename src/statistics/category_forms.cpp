/*
 * Runs the six category breakdowns of the fish table. Each entry of kCategoryMembers pairs an
 * input dialog with a result view and holds one breakdown's field, mask, statement and texts. The
 * dialog reads its ten bound texts as lower/upper pairs, and checkCategories validates them and
 * returns the category numbers to run. For each category the grouped statement runs with that pair
 * as parameters, and one row with its label, count and, for number kinds, sum is appended to
 * Stat_tmp. Stat_tmp is emptied before each run and when the dialog closes; the view built by
 * viewOf lists its SZOV and EGESZA columns.
 */
#include "statistics/category_forms.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <utility>

#include "datastore/data_module.h"
#include "platform/dbctrls/data_source.h"
#include "platform/dbctrls/db_grid.h"
#include "platform/dbctrls/table_idioms.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/hints.h"
#include "platform/forms/idioms.h"
#include "platform/forms/mask_edit.h"
#include "platform/forms/messages.h"
#include "platform/storage/field.h"
#include "platform/storage/query.h"
#include "platform/storage/table.h"
#include "statistics/statistics_window.h"

namespace statistics {

namespace {

// Caption for a missing category, a half-given pair or reversed number bounds; format errors use
// kHibaTortent instead.
const QString kHiba = QStringLiteral("Hiba:");
const QString kHibaTortent = QStringLiteral("Hiba történt:");

const QColor kPurple(0x80, 0x00, 0x80);

// Null when the data module does not exist yet; every caller checks the result and then skips the
// clearing or the writing.
storage::Table *statTmp() {
  return DataModule2 ? DataModule2->tbl_Stat_tmp : nullptr;
}

}  // namespace

const std::array<CategoryMember, 6> kCategoryMembers = {{
    {.dialogName = "Form86",
     .viewName = "Form87",
     .field = "SULY",
     .kind = CategoryKind::Number,
     .editMask = "99,99;1;_",
     .separator = QLatin1Char(','),
     .statement = {"SELECT SULY,  COUNT(SULY) as CSULY, SUM(SULY) as SSULY", "FROM T_hal",
                   "WHERE (SULY >= :Kezd) AND (SULY <= :Zar)", "GROUP BY SULY"},
     .noCategory = "Nincs megadva súlykategória !!!",
     .formatMessage = "Hibás formátumú %1 súlykategória adat (helyes formátum: 99,99) !!!",
     .bothBounds = "A súlykategória alsó és felső értékét is meg kell adni !!!",
     .order = "A súlykategória alsó értéke nem lehet nagyobb mint a felső érték !!!",
     .dialogCaption = "Súlykategóriák megadása:",
     .viewCaption = "Hal adatok megoszlása /Legn. súlykategóriák szerint/:",
     .countCaption = "Súly kategóriák száma",
     .columnTitle = "Súlykategória",
     .pie = {.caption = "Súlykategória:",
             .totalCaption = "Összes súlykat. (egész):",
             .title = "Súlykategóriák szerinti megoszlás",
             .sliceLabel = "Súlykat."}},
    {.dialogName = "Form88",
     .viewName = "Form89",
     .field = "HOSSZ",
     .kind = CategoryKind::Number,
     .editMask = "999,99;1;_",
     .separator = QLatin1Char(','),
     .statement = {"SELECT HOSSZ,  COUNT(HOSSZ) as CHOSSZ, SUM(HOSSZ) as SHOSSZ", "FROM T_hal",
                   "WHERE (HOSSZ >= :Kezd) AND (HOSSZ <= :Zar)", "GROUP BY HOSSZ"},
     .noCategory = "Nincs megadva hossz kategória !!!",
     .formatMessage = "Hibás formátumú %1 hossz kategória adat (helyes formátum: 999,99) !!!",
     .bothBounds = "A hossz kategória alsó és felső értékét is meg kell adni !!!",
     .order = "A hossz kategória alsó értéke nem lehet nagyobb mint a felső érték !!!",
     .dialogCaption = "Hossz kategóriák megadása:",
     .viewCaption = "Hal adatok megoszlása /Legn. hossz kategóriák szerint/:",
     .countCaption = "Hossz kategóriák száma",
     .columnTitle = "Hossz kategória",
     .pie = {.caption = "Hossz kategória:",
             .totalCaption = "Összes hossz kat. (egész):",
             .title = "Hossz kategóriák szerinti megoszlás",
             .sliceLabel = "Hossz kat."}},
    {.dialogName = "Form90",
     .viewName = "Form94",
     .field = "MKORL",
     .kind = CategoryKind::Number,
     .editMask = "999,99;1;_",
     .separator = QLatin1Char(','),
     .statement = {"SELECT MKORL,  COUNT(MKORL) as CMKORL, SUM(MKORL) as SMKORL", "FROM T_hal",
                   "WHERE (MKORL >= :Kezd) AND (MKORL <= :Zar)", "GROUP BY MKORL"},
     .noCategory = "Nincs megadva méret korlát kategória !!!",
     .formatMessage = "Hibás formátumú %1 méret korlát kategória adat (helyes formátum: 999,99) !!!",
     .bothBounds = "A méret korlát kategória alsó és felső értékét is meg kell adni !!!",
     .order = "A méret korlát kategória alsó értéke nem lehet nagyobb mint a felső érték !!!",
     .dialogCaption = "Méret korlát kategóriák megadása:",
     .viewCaption = "Hal adatok megoszlása /Méret korlát kategóriák szerint/:",
     .countCaption = "Méret korlát kategóriák száma",
     .columnTitle = "Méret korlát kategória",
     .pie = {.caption = "Méret korl. kategória:",
             .totalCaption = "Összes mér. k. k. (egész):",
             .title = "Méret korlát kategóriák szerinti megoszlás",
             .sliceLabel = "Mér. korl. kat."}},
    {.dialogName = "Form95",
     .viewName = "Form96",
     .field = "SKORL",
     .kind = CategoryKind::Number,
     .editMask = "99,99;1;_",
     .separator = QLatin1Char(','),
     .statement = {"SELECT SKORL,  COUNT(SKORL) as CSKORL, SUM(SKORL) as SSKORL", "FROM T_hal",
                   "WHERE (SKORL >= :Kezd) AND (SKORL <= :Zar)", "GROUP BY SKORL"},
     .noCategory = "Nincs megadva súly korlát kategória !!!",
     .formatMessage = "Hibás formátumú %1 súly korlát kategória adat (helyes formátum: 99,99) !!!",
     .bothBounds = "A súly korlát kategória alsó és felső értékét is meg kell adni !!!",
     .order = "A súly korlát kategória alsó értéke nem lehet nagyobb mint a felső érték !!!",
     .dialogCaption = "Súly korlát kategóriák megadása:",
     .viewCaption = "Hal adatok megoszlása /Súly korlát kategóriák szerint/:",
     .countCaption = "Súly korlát kategóriák száma",
     .columnTitle = "Súly korlát kategória",
     .pie = {.caption = "Súly korlát kategória:",
             .totalCaption = "Összes súly k. k. (egész):",
             .title = "Súly korlát kategóriák szerinti megoszlás",
             .sliceLabel = "Súly korl. k."}},
    {.dialogName = "Form100",
     .viewName = "Form101",
     .field = "TIDOSZK",
     .kind = CategoryKind::Text,
     .editMask = "99.99;1;_",
     .separator = QLatin1Char('.'),
     .statement = {"SELECT TIDOSZK,  COUNT(TIDOSZK) as CTIDOSZK", "FROM T_hal",
                   "WHERE (TIDOSZK >= :Kezd) AND (TIDOSZK <= :Zar)", "GROUP BY TIDOSZK"},
     .noCategory = "Nincs megadva tilalmi időszak kategória !!!",
     .formatMessage = "Hibás formátumú %1 tilalmi időszak kategória adat (helyes formátum: 99.99) !!!",
     .bothBounds = "A tilalmi időszak kategória alsó és felső értékét is meg kell adni !!!",
     .dialogCaption = "Tilalmi időszak kategóriák megadása:",
     .viewCaption = "Hal adatok megoszlása /Tilalmi időszak kategóriák szerint/:",
     .countCaption = "Tilalmi időszak kategóriák száma",
     .columnTitle = "Tilalmi időszak kategória",
     .pie = {.caption = "Til. idősz. kategória:",
             .totalCaption = "Összes t. id. k. (egész):",
             .title = "Tilalmi időszak kezdete kategóriák szerinti megoszlás",
             .sliceLabel = "T. idősz. k."}},
    {.dialogName = "Form102",
     .viewName = "Form103",
     .field = "TIDOSZV",
     .kind = CategoryKind::Text,
     .editMask = "99.99;1;_",
     .separator = QLatin1Char('.'),
     .statement = {"SELECT TIDOSZV, COUNT(TIDOSZV) as CTIDOSZV", "FROM T_hal",
                   "WHERE (TIDOSZV >= :Kezd) AND (TIDOSZV <= :Zar)", "GROUP BY TIDOSZV"},
     .noCategory = "Nincs megadva tilalmi időszak kategória !!!",
     .formatMessage = "Hibás formátumú %1 tilalmi időszak kategória adat (helyes formátum: 99.99) !!!",
     .bothBounds = "A tilalmi időszak kategória alsó és felső értékét is meg kell adni !!!",
     .dialogCaption = "Tilalmi időszak kategóriák megadása:",
     .viewCaption = "Hal adatok megoszlása /Tilalmi időszak kategóriák szerint/:",
     .countCaption = "Tilalmi időszak kategóriák száma",
     .columnTitle = "Tilalmi időszak kategória",
     .pie = {.caption = "Til. idősz. kategória:",
             .totalCaption = "Összes t. id. k. (egész):",
             .title = "Tilalmi időszak vége kategóriák szerinti megoszlás",
             .sliceLabel = "T. idősz. k."}},
}};

// Resolves a form's name to its member; the TForm constructors at the end pass literals that must
// match a dialogName or viewName above.
const CategoryMember &categoryMemberOf(const char *dialogOrViewName) {
  return memberNamed(kCategoryMembers, dialogOrViewName,
                     {&CategoryMember::dialogName, &CategoryMember::viewName});
}

// Builds the ordinal used in the format message. Categories 1 and 5 take "az", the others "a": 3
// gives "a 3.", 5 gives "az 5.".
QString categoryOrdinal(int category) {
  return (category == 1 || category == 5 ? QStringLiteral("az %1.") : QStringLiteral("a %1.")).arg(category);
}

// A masked field left blank can still hold its separator, so text that trims to only the
// separator, such as " , " giving ",", counts as empty just like blank text.
bool isEmptyBound(const QString &text, QChar separator) {
  const QString t = text.trimmed();
  return t.isEmpty() || t == QString(separator);
}

// Accepts only ASCII digits and the separator, in any order and count. Other Unicode digits are
// refused by the c.unicode() < 128 test.
bool isWellFormedBound(const QString &text, QChar separator) {
  for (const QChar c : text.trimmed())
    if (!(c.isDigit() && c.unicode() < 128) && c != separator) return false;
  return true;
}

// Failed parses give 0, so checkCategories and the query parameters both see 0 for text that
// parseFloat rejects.
double numberBound(const QString &text) {
  double v = 0;
  return storage::parseFloat(text.trimmed(), &v) ? v : 0;
}

// The label stored in SZOV, e.g. " 1,50" and "2,00 " give "1,50 - 2,00".
QString categoryLabel(const QString &lower, const QString &upper) {
  return lower.trimmed() + QStringLiteral(" - ") + upper.trimmed();
}

namespace {

// "MM.DD": two digits, the point, two digits.
bool isDayText(const QString &t) {
  // Month and day ranges are not checked; only the shape is, so "99.99" passes.
  if (t.size() != 5 || t[2] != QLatin1Char('.')) return false;
  for (const int i : {0, 1, 3, 4})
    if (t[i] < QLatin1Char('0') || t[i] > QLatin1Char('9')) return false;
  return true;
}

}  // namespace

// Fixed-width "MM.DD" texts compare as strings in month-then-day order. A text range such as
// "11.15" to "02.28" has from > to and is read as running over the year end. Number kinds never
// wrap.
bool categoryWrapsYearEnd(const CategoryMember &member, const QString &lower, const QString &upper) {
  const QString from = lower.trimmed(), to = upper.trimmed();
  return member.kind == CategoryKind::Text && isDayText(from) && isDayText(to) && from > to;
}

// On a wrapping range the AND condition would match nothing, so the WHERE line is swapped for an
// OR. "11.15" to "02.28" then matches both "12.01" and "01.10"; other ranges keep the member's own
// statement.
QStringList categoryStatement(const CategoryMember &member, const QString &lower, const QString &upper) {
  QStringList lines = member.statement;
  if (categoryWrapsYearEnd(member, lower, upper))
    lines[2] = QStringLiteral("WHERE (%1 >= :Kezd) OR (%1 <= :Zar)").arg(member.field);
  return lines;
}

// A null value is never a given category value. For text kinds only a blank string is refused, and
// non-string values count as given. For number kinds a zero in any form (integer, double or parsed
// text) counts as not given, as does text that does not parse.
bool categoryValueGiven(const CategoryMember &member, const storage::Value &value) {
  if (std::holds_alternative<std::monostate>(value)) return false;
  if (member.kind == CategoryKind::Text) {
    const QString *text = std::get_if<QString>(&value);
    return !text || !text->trimmed().isEmpty();
  }
  if (const auto *i = std::get_if<std::int64_t>(&value)) return *i != 0;
  if (const auto *d = std::get_if<double>(&value)) return *d != 0;
  if (const auto *text = std::get_if<QString>(&value)) {
    double v = 0;
    return storage::parseFloat(*text, &v) && v != 0;
  }
  return true;
}

// Bounds are read as pairs: indexes 2k-2 and 2k-1 belong to category k. An empty message means
// success; every refusal also clears the category list, so callers can test either.
CategoryCheck checkCategories(const CategoryMember &member, const std::array<QString, 10> &bounds) {
  CategoryCheck out;
  const auto refuse = [&out](const QString &message, const QString &caption) {
    out.message = message;
    out.caption = caption;
    out.categories.clear();
    return out;
  };
  const QChar sep = member.separator;
  bool anything = false;
  for (const QString &b : bounds) anything = anything || !isEmptyBound(b, sep);
  // Checked first, so an all-blank dialog reports that no category was given rather than any pair
  // error.
  if (!anything) return refuse(member.noCategory, kHiba);
  // Every format before any pair.
  for (std::size_t i = 0; i < bounds.size(); ++i)
    if (!isEmptyBound(bounds[i], sep) && !isWellFormedBound(bounds[i], sep))
      return refuse(member.formatMessage.arg(categoryOrdinal(int(i / 2) + 1)), kHibaTortent);
  for (int k = 1; k <= kCategories; ++k) {
    const QString &lower = bounds[std::size_t(2 * k - 2)];
    const QString &upper = bounds[std::size_t(2 * k - 1)];
    const bool noLower = isEmptyBound(lower, sep);
    const bool noUpper = isEmptyBound(upper, sep);
    // Blank pairs are skipped, so categories need not be consecutive. Bounds 1-2 and 5-6 filled
    // give the categories {1, 3}.
    if (noLower && noUpper) continue;
    if (noLower != noUpper) return refuse(member.bothBounds, kHiba);
    // Only number kinds need lower <= upper; text ranges with from > to are taken as wrapping the
    // year end instead of being refused.
    if (member.kind == CategoryKind::Number && numberBound(lower) > numberBound(upper))
      return refuse(member.order, kHiba);
    out.categories.push_back(k);
  }
  return out;
}

// ---- the category dialog ----------------------------------------------------------------

CategoryDialog::CategoryDialog(const char *dialogName, QWidget *parent)
    : CategoryDialog(categoryMemberOf(dialogName), parent) {}

// Query1 is parented to the dialog, so it lives and dies with the dialog; only the database link
// waits until buildControls.
CategoryDialog::CategoryDialog(const CategoryMember &member, QWidget *parent)
    : forms::TFormBase(parent), Query1(new storage::Query(this)), member_(member) {
  frameWindow(this, member.dialogName, member.dialogCaption, 329, 238);
  Query1->setObjectName(QStringLiteral("Query1"));
}

void CategoryDialog::buildControls() {
  QVBoxLayout *outer = panelColumn(this, 329, 238);
  // Without the data module the query keeps no database; Stat_tmp writes are then skipped too,
  // because statTmp returns null.
  if (DataModule2) Query1->setDatabase(DataModule2->TdbDatabase1);
  // CountCategoryRange reads the query's result rows through this data source, not through Query1
  // directly.
  DataSource1 = forms::named(new dbctrls::DataSource(QStringLiteral("DataSource1"), Query1), "DataSource1");

  Panel1 = Panel(this, "Panel1", QFrame::Panel, QFrame::Raised);
  Panel1->setFixedHeight(41);
  auto *top = new QHBoxLayout(Panel1);
  top->setContentsMargins(6, 4, 6, 4);
  BitBtn2 = forms::named(new QPushButton(QStringLiteral("Elkészít"), Panel1), "BitBtn2");
  BitBtn2->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
  forms::setHint(BitBtn2, QStringLiteral("Kategóriák szerinti megoszlás elkészítése !"));
  BitBtn1 = closeButton(Panel1);
  top->addWidget(BitBtn2);
  top->addStretch();
  top->addWidget(BitBtn1);
  outer->addWidget(Panel1);

  Panel2 = Panel(this, "Panel2", QFrame::Panel, QFrame::Raised);
  auto *rows = new QGridLayout(Panel2);
  rows->setContentsMargins(16, 8, 16, 8);
  rows->setHorizontalSpacing(12);
  std::vector<QWidget *> order;
  for (int k = 0; k < kCategories; ++k) {
    QLabel *number = colouredLabel(Panel2, QStringLiteral("Label%1").arg(k + 1),
                                   QStringLiteral("%1.").arg(k + 1), kPurple, true);
    QLabel *dash =
        colouredLabel(Panel2, QStringLiteral("Label%1").arg(k + 6), QStringLiteral("-"), kNavy, true);
    dash->setAlignment(Qt::AlignCenter);
    // The row labels are named Label1 upward and the dashes Label6 upward, one per category row.
    RowLabels[std::size_t(k)] = number;
    Dashes[std::size_t(k)] = dash;
    rows->addWidget(number, k, 0);
    rows->addWidget(dash, k, 2);
    for (int side = 0; side < 2; ++side) {
      // Edit index 2k+side is the same layout checkCategories expects: lower bounds at even
      // indexes, upper bounds at odd ones.
      const int i = 2 * k + side;
      auto *e = new forms::MaskEdit(Panel2);
      e->setObjectName(QStringLiteral("MaskEdit%1").arg(i + 1));
      e->setEditMask(member_.editMask);
      QPalette p = e->palette();
      p.setColor(QPalette::Text, kBlue);
      e->setPalette(p);
      e->setAccessibleName(
          QStringLiteral("%1. kategória %2")
              .arg(k + 1)
              .arg(side == 0 ? QStringLiteral("alsó értéke") : QStringLiteral("felső értéke")));
      Edits[std::size_t(i)] = e;
      rows->addWidget(e, k, side == 0 ? 1 : 3);
      order.push_back(e);
    }
    // The row number label is the buddy of the row's lower bound edit, so its mnemonic focuses
    // that edit.
    number->setBuddy(Edits[std::size_t(2 * k)]);
  }
  rows->setColumnStretch(1, 1);
  rows->setColumnStretch(3, 1);
  outer->addWidget(Panel2, 1);
  // Tab order follows the creation order: the lower then upper bound of row 1, then of row 2, and
  // so on.
  for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
  for (QWidget *e : order) forms::FocusNextOnEnter(e);

  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
}

std::array<QString, 10> CategoryDialog::boundTexts() const {
  std::array<QString, 10> out;
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = Edits.at(i)->text();
  return out;
}

// Every show starts with blank bounds, so an earlier run's ranges are not carried over.
void CategoryDialog::FormShow() {
  for (forms::MaskEdit *e : Edits) e->setText(QString());
}

void CategoryDialog::BitBtn2Click() {
  const CategoryCheck check = checkCategories(member_, boundTexts());
  // Validation happens before anything touches Stat_tmp, so a refused input leaves the previous
  // contents alone.
  if (!check.message.isEmpty()) {
    forms::showMessage(check.message, check.caption);
    return;
  }
  // A storage error reaches the application's handler; the view is then not shown and the rows
  // written so far stay until the next run or the closing.
  forms::runGuarded(this, [&] { run(check.categories); });
}

// Stat_tmp is emptied first so the view only lists this run's categories, which are appended in
// ascending category order. If the named form cannot be created as a TFormBase, the rows are
// written but no view opens.
void CategoryDialog::run(const std::vector<int> &categories) {
  EmptyStatTmp();
  for (const int k : categories) CountCategoryRange(k);
  if (auto *view =
          qobject_cast<forms::TFormBase *>(forms::createdForm(QString::fromLatin1(member_.viewName))))
    view->showModal();
}

void CategoryDialog::EmptyStatTmp() {
  if (storage::Table *t = statTmp()) dbctrls::ClearTable(*t);
}

// Reads the edits again instead of using boundTexts; k is the 1-based category number from
// checkCategories.
void CategoryDialog::CountCategoryRange(int k) {
  const QString lower = Edits.at(std::size_t(2 * k - 2))->text();
  const QString upper = Edits.at(std::size_t(2 * k - 1))->text();
  Query1->clearSql();
  Query1->setSql(categoryStatement(member_, lower, upper));
  // Number bounds are bound as floats parsed the same way as in checkCategories; text bounds are
  // bound trimmed, matching the trimmed texts compared in categoryWrapsYearEnd.
  if (member_.kind == CategoryKind::Number) {
    Query1->setParamFloat(0, numberBound(lower));
    Query1->setParamFloat(1, numberBound(upper));
  } else {
    Query1->setParamText(0, lower.trimmed());
    Query1->setParamText(1, upper.trimmed());
  }
  Query1->execSql();
  Query1->open();

  storage::DataSet &rows = *DataSource1->dataSet();
  // One result row per value of the field; the species without a value count nowhere.
  const storage::Field value = rows.fieldByName(member_.field);
  // Walks every result row and adds a column only where the row's field value counts as given and
  // the column text is not blank. The total has the type of the reader's result: std::int64_t for
  // counts, double for sums. For example, a number kind with rows SULY 1,5 (C 3) and SULY 0 (C 2)
  // counts 3, because a zero is not a given value.
  const auto sumOf = [&](const QString &column, auto read) {
    decltype(read(std::declval<storage::Field>())) total{};
    // An empty result keeps the zero total, so a category with no matching fish is still written
    // with count 0.
    if (rows.isEmpty()) return total;
    rows.first();
    do {
      const storage::Field f = rows.fieldByName(column);
      if (categoryValueGiven(member_, value.value()) && !f.asString().trimmed().isEmpty()) total += read(f);
      rows.next();
    } while (!rows.eof());
    return total;
  };
  const std::int64_t count =
      sumOf(QStringLiteral("C") + member_.field, [](const storage::Field &f) { return f.asInteger(); });
  // Text kinds have no S column, so their sum stays 0 and is not written.
  double sum = 0;
  if (member_.kind == CategoryKind::Number)
    sum = sumOf(QStringLiteral("S") + member_.field, [](const storage::Field &f) { return f.asFloat(); });

  storage::Table *t = statTmp();
  // Without Stat_tmp the counts are computed and dropped; nothing is written.
  if (!t) return;
  t->insert();
  t->fieldByName(QStringLiteral("SZOV")).setAsString(categoryLabel(lower, upper));
  t->fieldByName(QStringLiteral("EGESZA")).setAsInteger(count);
  // TIZED is set only for number kinds, so text-kind rows leave that column untouched.
  if (member_.kind == CategoryKind::Number) t->fieldByName(QStringLiteral("TIZED")).setAsFloat(sum);
  t->post();
}

void CategoryDialog::BitBtn1Click() {
  forms::CloseFormClick(this);
}

// Emptying Stat_tmp on close keeps a later dialog or view from seeing this dialog's rows.
// runGuarded hands a storage error to the application's handler rather than letting it escape the
// close.
void CategoryDialog::FormClose() {
  forms::runGuarded(this, [this] {
    const forms::HourglassCursor hourglass;
    Query1->close();
    EmptyStatTmp();
  });
}

// ---- the result view ----------------------------------------------------------------------

namespace {

// The item and count fields are the SZOV and EGESZA columns that CountCategoryRange writes; the
// column title doubles as the hint words.
CountViewParams viewOf(const CategoryMember &m) {
  return {.name = m.viewName,
          .caption = m.viewCaption,
          .countCaption = m.countCaption,
          .wrapCaption = false,
          .itemField = QStringLiteral("SZOV"),
          .countField = QStringLiteral("EGESZA"),
          .columnTitle = m.columnTitle,
          .hintWords = m.columnTitle,
          .pie = m.pie,
          .rows = {}};  // the rows of Stat_tmp
}

}  // namespace

CategoryView::CategoryView(const char *viewName, QWidget *parent)
    : CountView(viewOf(categoryMemberOf(viewName)), parent) {}

}  // namespace statistics

// Each form pointer starts null and is set elsewhere when the form is created.
TForm86 *Form86 = nullptr;
TForm87 *Form87 = nullptr;
TForm88 *Form88 = nullptr;
TForm89 *Form89 = nullptr;
TForm90 *Form90 = nullptr;
TForm94 *Form94 = nullptr;
TForm95 *Form95 = nullptr;
TForm96 *Form96 = nullptr;
TForm100 *Form100 = nullptr;
TForm101 *Form101 = nullptr;
TForm102 *Form102 = nullptr;
TForm103 *Form103 = nullptr;

// Each dialog and view constructor passes its own name, which selects its entry in
// kCategoryMembers.
TForm86::TForm86(QWidget *parent) : CategoryDialog("Form86", parent) {}
TForm87::TForm87(QWidget *parent) : CategoryView("Form87", parent) {}
TForm88::TForm88(QWidget *parent) : CategoryDialog("Form88", parent) {}
TForm89::TForm89(QWidget *parent) : CategoryView("Form89", parent) {}
TForm90::TForm90(QWidget *parent) : CategoryDialog("Form90", parent) {}
TForm94::TForm94(QWidget *parent) : CategoryView("Form94", parent) {}
TForm95::TForm95(QWidget *parent) : CategoryDialog("Form95", parent) {}
TForm96::TForm96(QWidget *parent) : CategoryView("Form96", parent) {}
TForm100::TForm100(QWidget *parent) : CategoryDialog("Form100", parent) {}
TForm101::TForm101(QWidget *parent) : CategoryView("Form101", parent) {}
TForm102::TForm102(QWidget *parent) : CategoryDialog("Form102", parent) {}
TForm103::TForm103(QWidget *parent) : CategoryView("Form103", parent) {}
