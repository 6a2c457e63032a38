#include "platform/shell/ansi_text.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  const char16_t *text;
  QByteArray bytes;
};

TEST(AnsiText, EncodesWindows1250AndWritesQuestionMarksForMissingCharacters) {
  const Case cases[] = {
      {u"abc;\r\n", QByteArray("abc;\r\n")},
      {u"őűŐŰáé€", QByteArray("\xF5\xFB\xD5\xDB\xE1\xE9\x80")},
      {u"a☃b", QByteArray("a?b")},               // missing from the code page
      {u"\U0001F41F hal", QByteArray("? hal")},  // outside the basic plane: one "?"
      {u"☃ő☃", QByteArray("?\xF5?")},            // the converter recovers after each
      {u"", QByteArray()},
  };
  shell::AnsiEncoder encoder;
  for (const Case &c : cases) {
    const QString text = QString::fromUtf16(c.text);
    EXPECT_EQ(encoder.encode(text), c.bytes) << text.toStdString();
    EXPECT_EQ(shell::ToAnsi(text), c.bytes) << text.toStdString();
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
