// TForm93: the other-criteria catch filter window. Up to five conditions on the detail rows
// of the trips; "Beállít" marks the trips that meet them and narrows the catch log to them,
// "Alaphelyzet" and the filter-clearing button remove the marks again.
#pragma once

#include "platform/forms/form_base.h"
#include "queries/other_criteria.h"

#include <QElapsedTimer>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QToolButton;

class TForm93 : public forms::TFormBase {
  Q_OBJECT

 public:
  explicit TForm93(QWidget *parent = nullptr);
  ~TForm93() override;

  void ComboBox1Exit();      // leaving any row control: the preview
  void RadioButton1Click();  // either radio button, click or exit
  void BitBtn2Click();       // "Beállít"
  void BitBtn3Click();       // "Alaphelyzet"
  void SpeedButton1Click();  // "Filter törlése"
  void BitBtn1Click();       // "Befejezés"

  // The rows' controls: criterion, operator and value of rows 1-5.
  QComboBox *criterionBox(int row);
  QComboBox *operatorBox(int row);
  QLineEdit *valueEdit(int row);
  queries::CriteriaRows rowTexts();

  forms::LazyArray<QLabel, 5> RowLabels{this};  // Label3 ... Label7
  forms::Lazy<QComboBox> ComboBox1{this};
  forms::Lazy<QComboBox> ComboBox2{this};
  forms::Lazy<QComboBox> ComboBox4{this};
  forms::Lazy<QComboBox> ComboBox5{this};
  forms::Lazy<QComboBox> ComboBox7{this};
  forms::Lazy<QComboBox> ComboBox8{this};
  forms::Lazy<QComboBox> ComboBox10{this};
  forms::Lazy<QComboBox> ComboBox11{this};
  forms::Lazy<QComboBox> ComboBox13{this};
  forms::Lazy<QComboBox> ComboBox14{this};
  forms::Lazy<QLineEdit> Edit1{this};
  forms::Lazy<QLineEdit> Edit2{this};
  forms::Lazy<QLineEdit> Edit3{this};
  forms::Lazy<QLineEdit> Edit4{this};
  forms::Lazy<QLineEdit> Edit5{this};
  forms::Lazy<QRadioButton> RadioButton1{this};
  forms::Lazy<QRadioButton> RadioButton2{this};
  forms::Lazy<QPlainTextEdit> Memo1{this};
  forms::Lazy<QLabel> Panel10{this};
  forms::Lazy<QLabel> Label8{this};
  forms::Lazy<QLabel> Label9{this};
  forms::Lazy<QProgressBar> ProgressBar1{this};
  forms::Lazy<QLabel> Label1{this};
  forms::Lazy<QLabel> Label2{this};
  forms::Lazy<QPushButton> BitBtn2{this};
  forms::Lazy<QPushButton> BitBtn3{this};
  forms::Lazy<QToolButton> SpeedButton1{this};
  forms::Lazy<QPushButton> BitBtn1{this};

  static const QString kAttention;  // "Figyelem:"

 protected:
  void buildControls() override;
  void FormShow() override;
  bool eventFilter(QObject *watched, QEvent *e) override;

 private:
  void clearRows();
  void resetForm();
  void showCount(bool visible);
  void showWalked(int walked, int total);
  template <class F>
  void guarded(F &&f);

  // The rows and the logic word of the last completed run.
  struct Run {
    queries::CriteriaRows rows;
    queries::CriteriaLogic logic = queries::CriteriaLogic::And;
  };
  void showRun(const Run &run);

  QElapsedTimer paintClock_;  // when the walk's progress was last painted
  Run lastRun_;
};

extern TForm93 *Form93;
