// TForm83: the share-of-the-whole dialog. Shows how large one row of a distribution is
// compared with the whole: four label rows and a pie of the part and the rest ("Egyéb").
// It has no logic of its own; ShowShareOfWhole fills it in and shows it.
#pragma once

#include <QString>

#include "statistics/chart_window.h"
#include "statistics/share_texts.h"
#include "statistics/statistics_rules.h"

class QLabel;

namespace storage {
class DataSet;
}

class TForm83 : public statistics::ChartWindow {
  Q_OBJECT

 public:
  explicit TForm83(QWidget *parent = nullptr);

  forms::Lazy<QLabel> Label1{this};                 // what is related: kind or column caption
  forms::Lazy<QLabel> Label4{this};                 // the item text
  forms::Lazy<QLabel> Label2{this};                 // "Előfordulás:"
  forms::Lazy<QLabel> Label5{this};                 // the count
  forms::Lazy<QLabel> Label3{this};                 // "Egészhez viszonyítva [%]:"
  forms::Lazy<QLabel> Label6{this};                 // the percentage
  forms::Lazy<QLabel> Label14{this};                // the total's caption
  forms::Lazy<QLabel> Label11{this};                // the total
  forms::Lazy<statistics::PieChart> Series1{this};  // the chart's slices and title

  statistics::PieChart &chart();

 protected:
  void buildControls() override;
  statistics::Chart &anyChart() override { return chart(); }
};

extern TForm83 *Form83;

namespace statistics {

enum class ShareMode {
  Occurrence,  // one row and its count against the count column's sum
  Column,      // one row's value in a sum column against that column's sum
};

// What a distribution form writes into the share-of-the-whole dialog.
struct ShareRequest {
  ShareMode mode = ShareMode::Occurrence;
  QString caption;    // Label1: kind caption ("Horgászhely:") or column caption ("Halak száma:")
  QString itemText;   // Label4: the row's grouped value, or its value in the column, as shown
  QString countText;  // Label5, occurrence mode only
  Amount value{std::int64_t{0}};
  Amount total{std::int64_t{0}};
  QString totalCaption;  // Label14 ("Össz. horgászhely (egész):")
  QString title;         // the chart's one title line
  QString sliceLabel;    // label of the part's slice ("Horgászhely")
};

// Fills the dialog in and shows it modally; returns when it is closed. A column-mode showing
// hides the count row while it shows. A whole of 0 has no share: the dialog is left as it was
// and not shown, and "Az eljárás nem hajtható végre !!!" says why.
void ShowShareOfWhole(const ShareRequest &request);

// The two fill-ins of the distribution forms, one call per popup item or double click. Each
// first applies the guard on the form's row-count label (caption "Egészhez viszonyítás:"),
// then relates the current row of rows (the result the form's grid shows) to the whole.
//
// For example, the weather form's "Előfordulás" and "Halak súlya összesen" items:
//   statistics::showOccurrenceShare(Label4, *Query1, "IDOJAR", "CIDOJAR", countTotal, occurrenceTexts);
//   statistics::showColumnShare(Label4, *Query1, "SHS", weightTotal /* a double */, weightTexts);
//
// Occurrence: the item is itemField's text, the count countField read as a whole number
// (a real count is rounded half to even); total is the form's sum of that count column.
void showOccurrenceShare(const QLabel *rowCount, storage::DataSet &rows, const QString &itemField,
                         const QString &countField, std::int64_t total, const ShareTexts &texts);
// Column: the item is the column's text in the row; its value is read as a whole number when
// total is one, as a real when total is a real (weights).
void showColumnShare(const QLabel *rowCount, storage::DataSet &rows, const QString &column,
                     const Amount &total, const ShareTexts &texts);

}  // namespace statistics
