#include "platform/shell/ansi_text.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  const char16_t *text;
  QByteArray bytes;
  qsizetype lacking = 0;  // characters written as "?"
};

TEST(AnsiText, EncodesWindows1250AndWritesQuestionMarksForMissingCharacters) {
  const Case cases[] = {
      {u"abc;\r\n", QByteArray("abc;\r\n")},
      {u"őűŐŰáé€", QByteArray("\xF5\xFB\xD5\xDB\xE1\xE9\x80")},
      {u"a☃b", QByteArray("a?b"), 1},               // missing from the code page
      {u"\U0001F41F hal", QByteArray("? hal"), 1},  // outside the basic plane: one "?"
      {u"☃ő☃", QByteArray("?\xF5?"), 2},            // the converter recovers after each
      {u"Kõrös-holtág, Ûrtó?", QByteArray("K?r\xF6s-holt\xE1g, ?rt\xF3?"), 2},  // a "?" of its own is no loss
      {u"", QByteArray()},
      // Base letters with combining marks, as pasted from other programs: composed first.
      {u"De\u0301ve\u0301r o\u030B", QByteArray("D\xE9v\xE9r \xF5")},
      {u"O\u030B U\u0308 a\u0301\r\n", QByteArray("\xD5 \xDC \xE1\r\n")},
      // A mark that composes with nothing the code page has stays a "?" of its own.
      {u"x\u0301", QByteArray("x?"), 1},
  };
  shell::AnsiEncoder encoder;
  for (const Case &c : cases) {
    const QString text = QString::fromUtf16(c.text);
    EXPECT_EQ(encoder.encode(text), c.bytes) << text.toStdString();
    EXPECT_EQ(shell::toAnsi(text), c.bytes) << text.toStdString();
    QByteArray out;
    EXPECT_EQ(encoder.append(out, text), c.lacking) << text.toStdString();
    EXPECT_EQ(encoder.lacking(text), c.lacking) << text.toStdString();
  }
}

TEST(AnsiText, AppendsToWhatIsThere) {
  shell::AnsiEncoder encoder;
  QByteArray out("x");
  encoder.append(out, u"☃");
  encoder.append(out, u"Ő");
  EXPECT_EQ(out, QByteArray("x?\xD5"));
}

}  // namespace
