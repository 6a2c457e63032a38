// Text files the program writes for other programs (exports, map pages) are in the Windows
// ANSI code page of Central Europe, Windows-1250.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QStringEncoder>
#include <QStringView>

namespace shell {

// Encodes text into Windows-1250, composed first (Unicode NFC), so that a letter stored as a
// base letter and combining marks is written as the code page's letter. A character the code
// page lacks becomes "?", as Windows writes it; the converter's own substitute (0x1A) would be an invisible
// control character. Keeps one converter, so that many lines are encoded cheaply.
class AnsiEncoder {
 public:
  AnsiEncoder();
  QByteArray encode(QStringView text);
  // Appends the encoded text to out; returns how many of its characters the code page lacks,
  // each written as "?".
  qsizetype append(QByteArray &out, QStringView text);
  // How many characters of the text the code page lacks.
  qsizetype lacking(QStringView text);

 private:
  // The code page's characters above ASCII and their bytes.
  static const QHash<char32_t, char> &upperHalf();
  QStringEncoder encoder_;
};

// The same for one text.
QByteArray toAnsi(QStringView text);

}  // namespace shell
