// The update information file: eleven UU-encoded lines that decode to the plain lines.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "app/update_info.h"
#include "qstring_print.h"

namespace {

// An independent decoder of one UU line: the length character, then groups of four.
QByteArray uuDecodeLine(const QByteArray &line) {
  auto value = [](char c) { return (static_cast<unsigned char>(c) - 32) & 0x3f; };
  const int length = value(line.at(0));
  QByteArray out;
  for (qsizetype i = 1; i + 3 < line.size() + 0 && out.size() < length; i += 4) {
    const unsigned group =
        (value(line[i]) << 18) | (value(line[i + 1]) << 12) | (value(line[i + 2]) << 6) | value(line[i + 3]);
    for (int shift = 16; shift >= 0 && out.size() < length; shift -= 8)
      out.append(static_cast<char>((group >> shift) & 0xff));
  }
  return out;
}

const QStringList kPlainLines = {
    QStringLiteral("PROGRAM NAME    : Tarkolin"),
    QStringLiteral("PROGRAM VERSION : 2.1.0.0"),
    QStringLiteral("SERVER DIR      : anon_ftp/updatesb"),
    QStringLiteral("SERVER INF FILE : 746ops-tkln.cfg"),
    QStringLiteral("AFTER RUN       : kavrik"),
    QStringLiteral("PROXY USING     : 0"),
    QStringLiteral("PROXY HOST      : Nil"),
    QStringLiteral("PROXY USER      : Nil"),
    QStringLiteral("PROXY PASSWORD  : Nil"),
    QStringLiteral("PROXY PORT      : Nil"),
    QStringLiteral("PROXY TYPE      : Nil"),
};

TEST(UpdateInfo, FileDecodesToTheElevenPlainLines) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("update.nfo"));
  ASSERT_TRUE(app::writeUpdateInfoFile(path));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  ASSERT_TRUE(bytes.endsWith("\r\n"));
  QList<QByteArray> lines = bytes.split('\n');
  lines.removeLast();  // after the last line end
  ASSERT_EQ(lines.size(), 11);
  QStringList decoded;
  for (const QByteArray &line : lines) {
    ASSERT_TRUE(line.endsWith('\r'));
    const QByteArray encoded = line.chopped(1);
    for (char c : encoded) EXPECT_TRUE(c >= '!' && c <= '`') << "outside the UU alphabet: " << int(c);
    decoded << QString::fromLatin1(uuDecodeLine(encoded));
  }
  EXPECT_EQ(decoded, kPlainLines);
  // 26 bytes: the length character is 26 + 32, a colon.
  EXPECT_EQ(lines[0].at(0), ':');
  // A rewrite replaces the old file as a whole.
  ASSERT_TRUE(app::writeUpdateInfoFile(path));
  EXPECT_EQ(QFileInfo(path).size(), bytes.size());
}

TEST(UpdateInfo, EncodesTheUuWayWithGraveAccentForZero) {
  struct Case {
    QByteArray plain;
    QByteArray encoded;
  };
  const Case cases[] = {
      {"Cat", "#0V%T"},
      {QByteArray(3, '\0'), "#````"},
      {"A", "!00``"},  // the last group padded with zero bits
      {"", "`"},
  };
  for (const Case &c : cases) EXPECT_EQ(app::uuEncodeLine(c.plain), c.encoded) << c.plain.toStdString();
}

TEST(UpdateInfo, CharactersOutside7BitAsciiBecomeQuestionMarks) {
  EXPECT_EQ(app::toAscii7(QStringLiteral("Éva ő €!")), QByteArray("?va ? ?!"));
}

}  // namespace
