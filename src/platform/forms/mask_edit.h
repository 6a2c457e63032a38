// An edit with the platform's entry masks. In those masks "9" is an optional digit and an
// unfilled place reads as a blank; fixed characters stay in the text. Qt's input masks use
// other letters and drop blanks from text(), so the mask is translated here and text()
// returns the text as the user sees it, blanks included.
#pragma once

#include <QLineEdit>

#include <optional>

namespace forms {

// A mask may come in three parts, "99,99;1;_": the mask, whether its fixed characters are
// part of the text ("1", the default, or "0"), and the character shown in an empty place while
// editing (a blank by default). The functions below take the first part alone.
struct PlatformMask {
  QString mask;
  bool keepFixed = true;
  QChar blank = QLatin1Char(' ');
};
PlatformMask splitPlatformMask(const QString &editMask);

// Platform mask -> Qt input mask with a blank as the place holder. Mask letters: 0 digit,
// 9 optional digit, # optional digit or sign, L letter, l optional letter, A letter or
// digit, a optional letter or digit, C any character, c optional any, > upper case,
// < lower case, \ the next character is fixed; everything else is fixed. An empty mask
// stays empty.
QString qtInputMask(const QString &platformMask);

// The mask's text with every place blank ("99,99" -> "  ,  ").
QString blankMaskText(const QString &platformMask);

// Lays a number's text ("2,5", "12", "-3") into a mask so that it reads back as the same
// number: the integer part right-aligned before the mask's decimal comma, the fraction
// left-aligned after it. Text that does not fit is laid in from the left.
QString fitNumberToMask(const QString &number, const QString &platformMask);

// A masked entry as it stands after a key: its text (blanks included) and the cursor.
struct MaskedEntry {
  QString text;
  int cursor = 0;
};

// The decimal comma typed at the cursor: the characters typed into the places before the
// mask's comma move right against it, so "2" then "," reads "  2," as the number reads;
// the cursor goes behind the comma. Nothing when the cursor has no comma of the mask ahead
// of it in the same run of places.
std::optional<MaskedEntry> commaTyped(const QString &text, const QString &platformMask, int cursor);

// The colon of a time typed at the cursor: the hour typed before it moves against it and is
// filled with zeros in front, so "6" then ":" reads "06:" as people write the time. Nothing
// when the cursor has no colon of the mask ahead of it in the same run of places.
std::optional<MaskedEntry> colonTyped(const QString &text, const QString &platformMask, int cursor);

// Whether the mask is a decimal's: it has a decimal comma and no fixed point (a date's).
bool takesDecimalComma(const QString &platformMask);

// Digits typed before a decimal comma stand as the whole part, wherever they were typed:
// every run of places ending at a comma of the mask has its characters moved against the
// comma, and a whole part with nothing after the comma gets zeros there ("40 ,  " ->
// " 40,00", "2 , " -> " 2,0"). Masks without a comma come back unchanged.
QString wholeNumbersRead(const QString &text, const QString &platformMask);

// Where a click leaves the cursor: a click into the blank part after everything typed goes
// to the first place that can take the next character (right behind the last typed one, or
// the first place of an empty field); a click at or before something typed stays.
int clickedPlace(const QString &text, const QString &platformMask, int clicked);

class MaskEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit MaskEdit(QWidget *parent = nullptr);

  // The mask part of what was set (without the ";1;_" parts).
  const QString &editMask() const { return mask_; }
  void setEditMask(const QString &platformMask);

  // The text with its blanks and fixed characters ("1 ,5 "), or the plain text without a
  // mask; an empty place reads as a blank whatever character shows it, and the whole part of
  // a decimal reads against its comma (wholeNumbersRead) even before the field is left.
  // Deliberately hides QLineEdit::text(), which drops the blanks.
  QString text() const;
  // Lays the text into the mask place by place; a blank leaves its place empty. The cursor
  // goes to the start, so a text longer than the box shows its beginning.
  void setText(const QString &text);

 protected:
  // A key the mask cannot take changes nothing and beeps; a point typed into a decimal is
  // its decimal comma.
  void keyPressEvent(QKeyEvent *e) override;
  void mousePressEvent(QMouseEvent *e) override;
  // Leaving the field shows the whole part of a decimal as it reads.
  void focusOutEvent(QFocusEvent *e) override;

 private:
  // The shown text with a blank in every empty place, and back.
  QString blankedText() const;
  void setShownText(const QString &blanked);
  // Shows the decimal's whole part against its comma, reported like a typed change.
  void alignWholeParts();
  // A key as the mask takes it (after a decimal point has become the comma).
  void keyTyped(QKeyEvent *e);
  // Whether c is the fixed character right before the cursor.
  bool justPassed(QChar c, int cursor) const;

  QString mask_;
  bool keepFixed_ = true;
  QChar blank_ = QLatin1Char(' ');
};

}  // namespace forms
