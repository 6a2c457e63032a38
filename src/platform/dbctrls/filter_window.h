// The filter window template: rows of field, operator, value and logic word turned into the
// filter text of one table, shown in an editable preview, and handed to the table with its
// filter switched on or off. The table's filter is the shared state of every reader of
// the table; each showing of the window shows the filter the table holds then.
#pragma once

#include "platform/dbctrls/filter_preview.h"
#include "platform/forms/form_base.h"

#include <QString>

#include <functional>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace storage {
class DataSet;
class StorageError;
}  // namespace storage

namespace dbctrls {

// A field whose values keep one written form: whole dates ("yyyy.MM.dd"), closed-season days
// ("MM.dd") or times ("HH:mm").
enum class ValueKind { Date, MonthDay, Time };
struct ValueKindField {
  QString caption;  // as offered in the field boxes
  ValueKind kind;
};

// The message of a filter text the table refused: "Hibás a szűrési feltétel !!!" and the
// reason below it, a field it names called by its caption among the fields.
QString filterRefusal(const storage::StorageError &e, const FilterFields &fields = {});

// What a filter window is made of.
struct FilterWindowParams {
  QString objectName;  // the global instance's name, e.g. "Form76"
  QString windowTitle;
  int rows = 3;
  FilterFields fields;  // the captions of the field boxes, in their order
  QString dataSource;   // the filtered table's data source, e.g. "dsr_T_Hal"
  // Windows whose count label "Label2" shows the table's record count while they are on
  // screen; refreshed after every "Beállít" that sets the filter.
  std::vector<std::function<QWidget *()>> countWindows;
  // The step that writes a row's parts; empty: standardFilterRow.
  FilterRowWriter rowWriter;
  // Rows on these captions compare dates or times: a typed value is shown in the stored form
  // ("2024.5.12" as '2024.05.12', "6:00" as '06:00'), the form the table's filter compares it
  // in; one that gives none is refused by the table with its message.
  std::vector<ValueKindField> kindFields;
  // Whether entering a row input rebuilds the preview too (leaving one always does).
  bool rebuildOnEnter = true;
  // Asked first when "Beállít" is pressed; false stops it (the check shows its own message).
  std::function<bool()> beforeApply;
  QString applyHint = QStringLiteral("Megadott szűrési feltétel beállítása !");
  QString resetHint = QStringLiteral("Szűrési beállítások elvetése !");
  QString closeHint = QStringLiteral("Befejezés !");
};

class FilterWindow : public forms::TFormBase {
  Q_OBJECT

 public:
  explicit FilterWindow(FilterWindowParams params, QWidget *parent = nullptr);

  void ComboBox1Enter();  // entering or leaving any row input: the preview
  void BitBtn2Click();    // "Beállít"
  void BitBtn3Click();    // "Alaphelyzet"
  void BitBtn1Click();    // "Befejezés"

  static const QString kRefused;         // "Hibás a szűrési feltétel !!!", the reason below it
  static const QString kRefusedCaption;  // "Szűrő beállítása:"
  static const QString kOn;              // "Bekapcsolva"
  static const QString kOff;             // "Kikapcsolva"

  int rowCount() const { return params_.rows; }
  // The inputs of a row (0-based): ComboBox(3i+1), ComboBox(3i+2), Edit(i+1), ComboBox(3i+3).
  QComboBox *fieldBox(int row);
  QComboBox *operatorBox(int row);
  QLineEdit *valueEdit(int row);
  QComboBox *logicBox(int row);
  std::vector<FilterRowTexts> rowTexts();
  // The filtered table; nullptr while its data source is not registered.
  storage::DataSet *table() const;

  forms::Lazy<QPushButton> BitBtn2{this};  // "Beállít"
  forms::Lazy<QPushButton> BitBtn3{this};  // "Alaphelyzet"
  forms::Lazy<QPushButton> BitBtn1{this};  // "Befejezés"
  forms::Lazy<QLabel> Label1{this};        // "Szűrés"
  forms::Lazy<QLabel> Label2{this};        // "Bekapcsolva" or "Kikapcsolva"
  forms::Lazy<QGroupBox> GroupBox1{this};  // " Szűrési feltétel "
  forms::Lazy<QPlainTextEdit> Memo1{this};
  forms::Lazy<QRadioButton> RadioButton1{this};  // "Bekapcsolva"
  forms::Lazy<QRadioButton> RadioButton2{this};  // "Kikapcsolva"

 protected:
  void buildControls() override;
  void FormShow() override;
  bool eventFilter(QObject *watched, QEvent *e) override;

 private:
  struct Row {
    QLabel *number = nullptr;  // "1.", "2.", ...
    QComboBox *field = nullptr;
    QComboBox *op = nullptr;
    QLineEdit *value = nullptr;
    QComboBox *logic = nullptr;
  };
  const Row &row(int i);
  void showCounts();
  // The row's parts, a date or time value in its stored form.
  FilterRowParts rowParts(const FilterRowTexts &row, const FilterFields &fields) const;
  // On showing, and after a refused text while a filter is on: the rows, the preview and the
  // switch show the filter the table holds.
  void showFilterInForce(const storage::DataSet &t);

  // What the window showed when it last set the table's filter: its rows, its preview and
  // the switch, and the text the table was given.
  struct Applied {
    std::vector<FilterRowTexts> rows;
    QString preview;
    QString text;
    bool on = false;
  };

  FilterWindowParams params_;
  std::vector<Row> rows_;
  Applied applied_;
};

}  // namespace dbctrls
