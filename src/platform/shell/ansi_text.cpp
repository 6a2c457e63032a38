#include "platform/shell/ansi_text.h"

#include <QString>

#include <algorithm>

namespace shell {

namespace {

// Below U+0300 every character stands composed already and none combines with the one
// before it, so such a text is its own normal form (the usual case, checked cheaply).
bool plainlyComposed(QStringView text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x0300; });
}

}  // namespace

AnsiEncoder::AnsiEncoder() : encoder_("windows-1250") {}

QByteArray AnsiEncoder::encode(QStringView text) {
  QByteArray out;
  append(out, text);
  return out;
}

qsizetype AnsiEncoder::lacking(QStringView text) {
  QByteArray scratch;
  return append(scratch, text);
}

qsizetype AnsiEncoder::append(QByteArray &out, QStringView given) {
  // Letters typed or pasted as a base letter and combining marks ("e" + U+0301) are the
  // code page's letters once composed ("é"); left apart, every mark would become "?".
  QString composed;
  if (!plainlyComposed(given)) composed = given.toString().normalized(QString::NormalizationForm_C);
  const QStringView text = composed.isNull() ? given : QStringView(composed);
  const QByteArray whole = encoder_.encode(text);
  // The converter writes its substitute for a character the code page lacks, and reports
  // the error only the first time.
  if (!encoder_.hasError() && !whole.contains('\x1A')) {
    out += whole;
    return 0;
  }
  // This text is encoded through the code page's own table instead, with "?" for what it
  // lacks. A converter that met an error is made afresh (resetting one drops its code page).
  if (encoder_.hasError()) encoder_ = QStringEncoder("windows-1250");
  const QHash<char32_t, char> &table = upperHalf();
  qsizetype lacked = 0;
  for (const char32_t c : text.toUcs4()) {
    if (c < 0x80) {
      out += char(c);
    } else if (const auto it = table.constFind(c); it != table.constEnd()) {
      out += *it;
    } else {
      out += '?';
      ++lacked;
    }
  }
  return lacked;
}

const QHash<char32_t, char> &AnsiEncoder::upperHalf() {
  static const QHash<char32_t, char> table = [] {
    QHash<char32_t, char> t;
    for (int b = 0x80; b <= 0xFF; ++b) {
      QStringDecoder decoder("windows-1250");
      const QString s = decoder.decode(QByteArray(1, char(b)));
      if (!decoder.hasError() && s.size() == 1 && s.at(0) != QChar::ReplacementCharacter)
        t.insert(s.at(0).unicode(), char(b));
    }
    return t;
  }();
  return table;
}

QByteArray toAnsi(QStringView text) {
  AnsiEncoder encoder;
  return encoder.encode(text);
}

}  // namespace shell
