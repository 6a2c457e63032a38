#include "platform/forms/mask_edit.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "platform/forms/messages.h"

#include <vector>

namespace forms {

namespace {

enum class Slot { Fixed, Input };

struct MaskPlace {
  Slot slot;
  QChar ch;       // the fixed character, or the Qt mask letter
  bool caseOnly;  // ">" or "<": no place of its own
};

QChar qtLetterFor(QChar c) {
  switch (c.unicode()) {
    case '0':
      return QLatin1Char('9');
    case '9':
      return QLatin1Char('0');
    case '#':
      return QLatin1Char('#');
    case 'L':
      return QLatin1Char('A');
    case 'l':
      return QLatin1Char('a');
    case 'A':
      return QLatin1Char('N');
    case 'a':
      return QLatin1Char('n');
    case 'C':
      return QLatin1Char('X');
    case 'c':
      return QLatin1Char('x');
    default:
      return QChar();
  }
}

// The mask read place by place; ">" and "<" come through as case switches.
std::vector<MaskPlace> readMask(const QString &mask) {
  std::vector<MaskPlace> out;
  for (qsizetype i = 0; i < mask.size(); ++i) {
    const QChar c = mask.at(i);
    if (c == QLatin1Char('\\') && i + 1 < mask.size()) {
      out.push_back({Slot::Fixed, mask.at(++i), false});
    } else if (c == QLatin1Char('>') || c == QLatin1Char('<')) {
      out.push_back({Slot::Fixed, c, true});
    } else if (const QChar q = qtLetterFor(c); !q.isNull()) {
      out.push_back({Slot::Input, q, false});
    } else {
      out.push_back({Slot::Fixed, c, false});
    }
  }
  return out;
}

// The places that show a character, one per character of the shown text.
std::vector<MaskPlace> shownPlaces(const QString &mask) {
  std::vector<MaskPlace> out;
  for (const auto &p : readMask(mask))
    if (!p.caseOnly) out.push_back(p);
  return out;
}

bool isQtMaskMeta(QChar c) {
  static const QString meta = QStringLiteral("AaNnXx90Dd#HhBb><!\\[]{}");
  return meta.contains(c);
}

bool fits(QChar c, QChar qtLetter) {
  switch (qtLetter.unicode()) {
    case '9':
    case '0':
      return c.isDigit();
    case '#':
      return c.isDigit() || c == QLatin1Char('+') || c == QLatin1Char('-');
    case 'A':
    case 'a':
      return c.isLetter();
    case 'N':
    case 'n':
      return c.isLetterOrNumber();
    default:
      return c.isPrint();
  }
}

}  // namespace

PlatformMask splitPlatformMask(const QString &editMask) {
  // The parts are split at the last two unescaped semicolons; a mask without them is whole.
  std::vector<qsizetype> semicolons;
  for (qsizetype i = 0; i < editMask.size(); ++i) {
    if (editMask.at(i) == QLatin1Char('\\')) {
      ++i;
      continue;
    }
    if (editMask.at(i) == QLatin1Char(';')) semicolons.push_back(i);
  }
  PlatformMask out;
  if (semicolons.empty()) {
    out.mask = editMask;
    return out;
  }
  const bool three = semicolons.size() >= 2;
  const qsizetype keepAt = three ? semicolons[semicolons.size() - 2] : semicolons.back();
  out.mask = editMask.left(keepAt);
  const QString keep =
      three ? editMask.mid(keepAt + 1, semicolons.back() - keepAt - 1) : editMask.mid(keepAt + 1);
  out.keepFixed = keep.trimmed() != QLatin1String("0");
  if (three) {
    const QString blank = editMask.mid(semicolons.back() + 1);
    if (!blank.isEmpty()) out.blank = blank.at(0);
  }
  return out;
}

QString qtInputMask(const QString &platformMask) {
  if (platformMask.isEmpty()) return {};
  QString out;
  for (const auto &p : readMask(platformMask)) {
    if (p.caseOnly || p.slot == Slot::Input) {
      out += p.ch;
    } else {
      if (isQtMaskMeta(p.ch)) out += QLatin1Char('\\');
      out += p.ch;
    }
  }
  return out + QStringLiteral("; ");
}

QString blankMaskText(const QString &platformMask) {
  QString out;
  for (const auto &p : readMask(platformMask)) {
    if (p.caseOnly) continue;
    out += p.slot == Slot::Input ? QChar(QLatin1Char(' ')) : p.ch;
  }
  return out;
}

QString fitNumberToMask(const QString &number, const QString &platformMask) {
  QString text = blankMaskText(platformMask);
  const QString n = number.trimmed();
  if (n.isEmpty()) return text;
  const qsizetype maskComma = text.indexOf(QLatin1Char(','));
  const qsizetype numComma = n.indexOf(QLatin1Char(','));
  const QString intPart = numComma < 0 ? n : n.left(numComma);
  const QString fracPart = numComma < 0 ? QString() : n.mid(numComma + 1);

  std::vector<qsizetype> intPlaces, fracPlaces;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text.at(i) != QLatin1Char(' ')) continue;
    (maskComma < 0 || i < maskComma ? intPlaces : fracPlaces).push_back(i);
  }
  const bool fitsInt = qsizetype(intPlaces.size()) >= intPart.size();
  const bool fitsFrac =
      qsizetype(fracPlaces.size()) >= fracPart.size() && (maskComma >= 0 || fracPart.isEmpty());
  if (!fitsInt || !fitsFrac) {
    // Lay it in from the left; the reader then sees what does not fit.
    std::vector<qsizetype> all(intPlaces);
    all.insert(all.end(), fracPlaces.begin(), fracPlaces.end());
    QString digits = n;
    digits.remove(QLatin1Char(','));
    for (qsizetype i = 0; i < digits.size() && i < qsizetype(all.size()); ++i)
      text[all[std::size_t(i)]] = digits.at(i);
    return text;
  }
  if (maskComma < 0) {
    // No decimal comma: integers from the left, as the user types them.
    for (qsizetype i = 0; i < intPart.size(); ++i) text[intPlaces[std::size_t(i)]] = intPart.at(i);
    return text;
  }
  const qsizetype skip = qsizetype(intPlaces.size()) - intPart.size();
  for (qsizetype i = 0; i < intPart.size(); ++i) text[intPlaces[std::size_t(skip + i)]] = intPart.at(i);
  for (qsizetype i = 0; i < fracPart.size(); ++i) text[fracPlaces[std::size_t(i)]] = fracPart.at(i);
  return text;
}

namespace {

// Whether the mask is a date's ("9999.99.99", "99.99"): it has a fixed point and no comma.
bool writesDate(const QString &platformMask) {
  bool point = false;
  for (const auto &p : shownPlaces(platformMask)) {
    if (p.slot != Slot::Fixed) continue;
    if (p.ch == QLatin1Char(',')) return false;
    if (p.ch == QLatin1Char('.')) point = true;
  }
  return point;
}

// The fixed character typed at the cursor: the characters typed into the run of places
// before it move right against it, the places they leave are filled with fill (or stay
// blank when nothing was typed), and the cursor goes behind it.
std::optional<MaskedEntry> typedAgainst(const QString &text, const QString &platformMask, int cursor,
                                        QChar fixed, QChar fill) {
  const std::vector<MaskPlace> places = shownPlaces(platformMask);
  if (qsizetype(places.size()) != text.size() || cursor < 0) return std::nullopt;
  // The run of input places the cursor stands in, up to the next fixed character.
  qsizetype end = cursor;
  while (end < qsizetype(places.size()) && places[std::size_t(end)].slot == Slot::Input) ++end;
  if (end >= qsizetype(places.size()) || places[std::size_t(end)].ch != fixed) return std::nullopt;
  qsizetype start = std::min<qsizetype>(cursor, end);
  while (start > 0 && places[std::size_t(start - 1)].slot == Slot::Input) --start;

  QString typed;
  for (qsizetype i = start; i < end; ++i)
    if (text.at(i) != QLatin1Char(' ')) typed += text.at(i);
  if (typed.isEmpty()) fill = QLatin1Char(' ');
  MaskedEntry out{text, int(end + 1)};
  const qsizetype firstFilled = end - typed.size();
  for (qsizetype i = start; i < end; ++i) out.text[i] = i < firstFilled ? fill : typed.at(i - firstFilled);
  return out;
}

}  // namespace

std::optional<MaskedEntry> commaTyped(const QString &text, const QString &platformMask, int cursor) {
  return typedAgainst(text, platformMask, cursor, QLatin1Char(','), QLatin1Char(' '));
}

std::optional<MaskedEntry> colonTyped(const QString &text, const QString &platformMask, int cursor) {
  return typedAgainst(text, platformMask, cursor, QLatin1Char(':'), QLatin1Char('0'));
}

bool takesDecimalComma(const QString &platformMask) {
  bool comma = false;
  for (const auto &p : shownPlaces(platformMask)) {
    if (p.slot != Slot::Fixed) continue;
    if (p.ch == QLatin1Char('.')) return false;
    if (p.ch == QLatin1Char(',')) comma = true;
  }
  return comma;
}

QString wholeNumbersRead(const QString &text, const QString &platformMask) {
  const std::vector<MaskPlace> places = shownPlaces(platformMask);
  if (qsizetype(places.size()) != text.size()) return text;
  const auto input = [&](qsizetype i) { return places[std::size_t(i)].slot == Slot::Input; };
  QString out = text;
  for (qsizetype comma = 0; comma < out.size(); ++comma) {
    if (input(comma) || places[std::size_t(comma)].ch != QLatin1Char(',')) continue;
    if (const auto entry = commaTyped(out, platformMask, int(comma))) out = entry->text;
    const bool whole = comma > 0 && input(comma - 1) && out.at(comma - 1) != QLatin1Char(' ');
    qsizetype end = comma + 1;
    bool blankFraction = true;
    for (; end < out.size() && input(end); ++end) {
      const QChar letter = places[std::size_t(end)].ch;
      const bool digitPlace =
          letter == QLatin1Char('0') || letter == QLatin1Char('9') || letter == QLatin1Char('#');
      if (out.at(end) != QLatin1Char(' ') || !digitPlace) blankFraction = false;
    }
    if (whole && blankFraction && end > comma + 1)
      for (qsizetype i = comma + 1; i < end; ++i) out[i] = QLatin1Char('0');
  }
  return out;
}

int clickedPlace(const QString &text, const QString &platformMask, int clicked) {
  const std::vector<MaskPlace> places = shownPlaces(platformMask);
  if (qsizetype(places.size()) != text.size() || clicked < 0) return clicked;
  const auto filled = [&](qsizetype i) {
    return places[std::size_t(i)].slot == Slot::Input && text.at(i) != QLatin1Char(' ');
  };
  qsizetype lastFilled = -1;
  for (qsizetype i = 0; i < text.size(); ++i)
    if (filled(i)) lastFilled = i;
  if (lastFilled >= clicked) return clicked;  // inside what is typed: the place stays
  if (lastFilled >= 0) return int(lastFilled + 1);
  for (qsizetype i = 0; i < text.size(); ++i)
    if (places[std::size_t(i)].slot == Slot::Input) return int(i);
  return clicked;
}

MaskEdit::MaskEdit(QWidget *parent) : QLineEdit(parent) {}

void MaskEdit::keyPressEvent(QKeyEvent *e) {
  if (mask_.isEmpty() || isReadOnly()) {
    QLineEdit::keyPressEvent(e);
    return;
  }
  // Many keyboards give a point on the keypad's decimal key, and people write decimals with
  // it: in a decimal the point is the decimal comma.
  std::optional<QKeyEvent> comma;
  if (e->text() == QLatin1String(".") && takesDecimalComma(mask_))
    comma.emplace(e->type(), Qt::Key_Comma, e->modifiers(), QStringLiteral(","), e->isAutoRepeat(),
                  e->count());
  QKeyEvent *key = comma ? &*comma : e;
  keyTyped(key);
  e->setAccepted(key->isAccepted());
}

void MaskEdit::keyTyped(QKeyEvent *e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) alignWholeParts();
  const QString typed = e->text();
  // A date is written with a blank after each point and a point at its end ("2026. 05. 18."),
  // as the typed-date rule reads it: such a blank and such a point are passed over, not laid
  // into a place of the month or the day.
  if (writesDate(mask_) && !hasSelectedText() &&
      ((typed == QLatin1String(" ") && justPassed(QLatin1Char('.'), cursorPosition())) ||
       (typed == QLatin1String(".") && cursorPosition() >= displayText().size()))) {
    e->accept();
    return;
  }
  if ((typed == QLatin1String(",") || typed == QLatin1String(":")) && !hasSelectedText()) {
    const auto entry = typed == QLatin1String(",") ? commaTyped(blankedText(), mask_, cursorPosition())
                                                   : colonTyped(blankedText(), mask_, cursorPosition());
    if (entry) {
      if (entry->text != blankedText()) {
        setShownText(entry->text);
        setCursorPosition(entry->cursor);
        setModified(true);
        emit textEdited(displayText());
      } else {
        setCursorPosition(entry->cursor);
      }
      e->accept();
      return;
    }
  }
  // A typed character that leaves text, cursor and selection as they were had no place.
  const bool character = !typed.isEmpty() && typed.at(0).isPrint() &&
                         !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  const QString before = displayText();
  const int cursorBefore = cursorPosition();
  const QString selectedBefore = selectedText();
  QLineEdit::keyPressEvent(e);
  if (character && displayText() == before && cursorPosition() == cursorBefore &&
      selectedText() == selectedBefore && !justPassed(typed.at(0), cursorBefore))
    beep();
}

// The cursor moves over a fixed character by itself ("2024" then "." in a date): typing it
// then is no refusal, nothing is lost.
bool MaskEdit::justPassed(QChar c, int cursor) const {
  const std::vector<MaskPlace> places = shownPlaces(mask_);
  return cursor > 0 && cursor <= qsizetype(places.size()) &&
         places[std::size_t(cursor - 1)].slot == Slot::Fixed && places[std::size_t(cursor - 1)].ch == c;
}

void MaskEdit::mousePressEvent(QMouseEvent *e) {
  QLineEdit::mousePressEvent(e);
  if (mask_.isEmpty() || e->button() != Qt::LeftButton || hasSelectedText()) return;
  const int place = clickedPlace(blankedText(), mask_, cursorPosition());
  if (place != cursorPosition()) setCursorPosition(place);
}

void MaskEdit::focusOutEvent(QFocusEvent *e) {
  // Leaving for a popup or another window is no leaving of the field.
  if (!mask_.isEmpty() && !isReadOnly() && e->reason() != Qt::PopupFocusReason &&
      e->reason() != Qt::ActiveWindowFocusReason)
    alignWholeParts();
  QLineEdit::focusOutEvent(e);
}

void MaskEdit::alignWholeParts() {
  const QString shown = blankedText();
  const QString aligned = wholeNumbersRead(shown, mask_);
  if (aligned == shown) return;
  // Only what the user typed is reported as typed: a number laid in by the program and
  // merely passed through is shown as it reads, its record left untouched.
  const bool typed = isModified();
  const int cursor = cursorPosition();
  setShownText(aligned);
  setCursorPosition(cursor);
  if (typed) {
    setModified(true);
    emit textEdited(displayText());
  }
}

void MaskEdit::setEditMask(const QString &platformMask) {
  const PlatformMask parts = splitPlatformMask(platformMask);
  mask_ = parts.mask;
  keepFixed_ = parts.keepFixed;
  blank_ = parts.blank;
  QString qt = qtInputMask(mask_);
  if (!qt.isEmpty()) qt.back() = blank_;
  setInputMask(qt);
}

namespace {
// Swaps one place holder of the empty input places for another.
QString swapBlanks(QString text, const QString &mask, QChar from, QChar to) {
  if (from == to) return text;
  qsizetype i = 0;
  for (const auto &p : readMask(mask)) {
    if (p.caseOnly) continue;
    if (i < text.size() && p.slot == Slot::Input && text.at(i) == from) text[i] = to;
    ++i;
  }
  return text;
}
}  // namespace

QString MaskEdit::blankedText() const {
  return swapBlanks(displayText(), mask_, blank_, QLatin1Char(' '));
}

void MaskEdit::setShownText(const QString &blanked) {
  QLineEdit::setText(swapBlanks(blanked, mask_, QLatin1Char(' '), blank_));
}

QString MaskEdit::text() const {
  if (mask_.isEmpty()) return QLineEdit::text();
  const QString shown = wholeNumbersRead(blankedText(), mask_);
  if (keepFixed_) return shown;
  QString inputs;
  qsizetype i = 0;
  for (const auto &p : readMask(mask_)) {
    if (p.caseOnly) continue;
    if (i < shown.size() && p.slot == Slot::Input) inputs += shown.at(i);
    ++i;
  }
  return inputs;
}

void MaskEdit::setText(const QString &text) {
  if (mask_.isEmpty()) {
    QLineEdit::setText(text);
    // A long text shows its start, as it reads.
    setCursorPosition(0);
    return;
  }
  // Place by place: a fixed character in the text is taken only where the mask has it,
  // a blank or an unfitting character leaves the place empty.
  QString laid;
  qsizetype t = 0;
  for (const auto &p : readMask(mask_)) {
    if (p.caseOnly) continue;
    if (p.slot == Slot::Fixed) {
      if (t < text.size() && text.at(t) == p.ch) ++t;
      laid += p.ch;
      continue;
    }
    QChar c = QLatin1Char(' ');
    if (t < text.size()) {
      if (fits(text.at(t), p.ch)) c = text.at(t);
      ++t;
    }
    laid += c;
  }
  setShownText(laid);
  setCursorPosition(0);
}

}  // namespace forms
