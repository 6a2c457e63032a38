// The find dialog of a text view: the text to find, whole-word and match-case options, the
// direction shown but fixed downwards. Modeless: the text can be scrolled while it is open.
// Each press of "Következő" asks its owner to find the next match.
#pragma once

#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QSize>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace books {

class FindDialog : public QDialog {
  Q_OBJECT

 public:
  explicit FindDialog(QWidget *parent);

  QString findText() const;
  bool wholeWord() const;
  bool matchCase() const;

  QLineEdit *FindText = nullptr;
  QCheckBox *WholeWord = nullptr;   // "Csak teljes szavak"
  QCheckBox *MatchCase = nullptr;   // "Kis- és nagybetűk megkülönböztetése"
  QRadioButton *Up = nullptr;       // "Fel", disabled
  QRadioButton *Down = nullptr;     // "Le", chosen and disabled
  QPushButton *FindNext = nullptr;  // "Következő"
  QPushButton *Cancel = nullptr;    // "Mégse"

 signals:
  void find();
};

// Where the dialog goes so that its top left corner is at `corner` (screen coordinates),
// moved back as little as needed to lie wholly on the screen.
QPoint findDialogPosition(QPoint corner, QSize dialog, const QRect &screen);

}  // namespace books
