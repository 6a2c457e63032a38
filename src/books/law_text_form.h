// TForm200: the law-text viewer: one of the two fishing laws that lie as text files in the
// program folder, read-only, with its number of lines and a text search.
#pragma once

#include "platform/forms/form_base.h"

#include <QByteArray>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace books {

class FindDialog;

inline constexpr const char *kLawTextA = "1997XLI.txt";
inline constexpr const char *kLawTextB = "2003CII.txt";

// The law-text file that v_jogsz names ("A" or "B"); empty for any other value.
QString lawTextFile(const QString &v_jogsz);
// The viewer's caption while that law is shown; empty for any other value.
QString lawTextCaption(const QString &v_jogsz);

// A law file's bytes as text: with a byte-order mark as the mark says, without one as UTF-8
// when the bytes are valid UTF-8, else as Windows-1250 (the older files come from Windows). CR LF and lone CR
// become line feeds.
QString decodeLawText(const QByteArray &bytes);
// The lines of a text as the view counts them: a final line break starts no line of its
// own, and an empty text has none.
int lawTextLineCount(const QString &text);

}  // namespace books

class TForm200 : public forms::TFormBase {
  Q_OBJECT

 public:
  explicit TForm200(QWidget *parent = nullptr);

  void FormShow() override;
  void FormClose() override;
  void BitBtn1Click();
  void BitBtn2Click();
  void FindDialog1Find();

  forms::Lazy<QLabel> Label1{this};        // "Sorok száma"
  forms::Lazy<QLabel> Label2{this};        // the number of lines
  forms::Lazy<QPushButton> BitBtn2{this};  // "Keresés"
  forms::Lazy<QPushButton> BitBtn1{this};  // "Befejezés"
  forms::Lazy<QPlainTextEdit> RichEdit1{this};
  forms::Lazy<books::FindDialog> FindDialog1{this};

 protected:
  void buildControls() override;

 private:
  void showText(const QString &text);
};

extern TForm200 *Form200;
