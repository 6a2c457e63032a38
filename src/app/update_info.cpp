/*
 * Builds the outside updater's information file from the fixed key/value table. updateInfoLines
 * formats each entry, and toAscii7 narrows each line to single bytes. uuEncodeLine encodes each
 * line, and updateInfoFileContents joins the lines with CR LF. writeUpdateInfoFile puts the result
 * on disk through QSaveFile, so a failed write leaves any earlier file as it was.
 */
#include "app/update_info.h"

#include <QSaveFile>

namespace app {

namespace {

struct InfoEntry {
  const char *key;
  const char *value;
};

constexpr InfoEntry kEntries[] = {
    {"PROGRAM NAME", "Tarkolin"},
    {"PROGRAM VERSION", "2.1.0.0"},
    {"SERVER DIR", "anon_ftp/updatesb"},
    {"SERVER INF FILE", "746ops-tkln.cfg"},
    {"AFTER RUN", "kavrik"},  // the updater starts the program again when it is done
    {"PROXY USING", "0"},
    {"PROXY HOST", "Nil"},
    {"PROXY USER", "Nil"},
    {"PROXY PASSWORD", "Nil"},
    {"PROXY PORT", "Nil"},
    {"PROXY TYPE", "Nil"},
};

constexpr int kKeyWidth = 16;

// Values 1 to 63 map to the characters 33 to 95; 0 takes the backquote instead of the blank that 0
// + 32 would give.
char uuChar(unsigned value) {
  return value == 0 ? '`' : static_cast<char>(value + 32);
}

}  // namespace

QStringList updateInfoLines() {
  QStringList lines;
  for (const InfoEntry &e : kEntries)
    lines << QString::fromLatin1(e.key).leftJustified(kKeyWidth, QLatin1Char(' ')) + QStringLiteral(": ") +
                 QString::fromLatin1(e.value);
  return lines;
}

QByteArray toAscii7(const QString &text) {
  QByteArray out;
  out.reserve(text.size());
  for (const QChar c : text) out.append(c.unicode() < 128 ? static_cast<char>(c.unicode()) : '?');
  return out;
}

QByteArray uuEncodeLine(const QByteArray &bytes) {
  QByteArray out;
  out.append(uuChar(static_cast<unsigned>(bytes.size()) & 0x3f));
  // Each group of three bytes gives four 6-bit characters, and a short last group is padded with
  // zero bytes. For example "Hi" gives the length character '"', then group 0x486900, split into
  // 18, 6, 36 and 0 and written "2&D`".
  for (qsizetype i = 0; i < bytes.size(); i += 3) {
    unsigned group = 0;
    for (int k = 0; k < 3; ++k) {
      const unsigned b = i + k < bytes.size() ? static_cast<unsigned char>(bytes[i + k]) : 0u;
      group = (group << 8) | b;
    }
    for (int shift = 18; shift >= 0; shift -= 6) out.append(uuChar((group >> shift) & 0x3f));
  }
  return out;
}

QByteArray updateInfoFileContents() {
  QByteArray file;
  for (const QString &line : updateInfoLines()) file += uuEncodeLine(toAscii7(line)) + "\r\n";
  return file;
}

bool writeUpdateInfoFile(const QString &path) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  const QByteArray contents = updateInfoFileContents();
  // A short write is cancelled so the half-written temporary file never replaces the old one.
  if (file.write(contents) != contents.size()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

}  // namespace app
