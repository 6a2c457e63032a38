#include "books/law_text_form.h"

#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include "books/find_dialog.h"
#include "datastore/main_fields.h"
#include "platform/forms/form_helpers.h"
#include "platform/forms/hints.h"
#include "platform/forms/idioms.h"
#include "platform/forms/messages.h"

TForm200 *Form200 = nullptr;

namespace books {

QString lawTextFile(const QString &v_jogsz) {
  if (v_jogsz == QLatin1String("A")) return QString::fromLatin1(kLawTextA);
  if (v_jogsz == QLatin1String("B")) return QString::fromLatin1(kLawTextB);
  return {};
}

QString lawTextCaption(const QString &v_jogsz) {
  if (v_jogsz == QLatin1String("A"))
    return QStringLiteral("1997. évi XLI. törvény a halászatról és a horgászatról:");
  if (v_jogsz == QLatin1String("B"))
    return QStringLiteral("2013. évi CII. törvény a halgazdálkodásról és a hal védelméről:");
  return {};
}

QString decodeLawText(const QByteArray &bytes) {
  QString text;
  if (const auto marked = QStringConverter::encodingForData(bytes)) {
    QStringDecoder decoder(*marked);  // skips the mark
    text = decoder.decode(bytes);
  } else {
    // Texts downloaded today are UTF-8 without a mark; older ones come from Windows. An ANSI
    // text with accented letters is practically never valid UTF-8, so validity decides.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    text = utf8.decode(bytes);
    if (utf8.hasError()) {
      QStringDecoder decoder("windows-1250");
      text = decoder.decode(bytes);
    }
  }
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

int lawTextLineCount(const QString &text) {
  if (text.isEmpty()) return 0;
  const int breaks = int(text.count(QLatin1Char('\n')));
  return text.endsWith(QLatin1Char('\n')) ? breaks : breaks + 1;
}

}  // namespace books

TForm200::TForm200(QWidget *parent) : forms::TFormBase(parent) {
  setObjectName(QStringLiteral("Form200"));
  setWindowTitle(books::lawTextCaption(QStringLiteral("A")));
  resize(860, 640);
}

void TForm200::buildControls() {
  using forms::named;
  auto *layout = new QVBoxLayout(this);
  auto *top = new QHBoxLayout;
  layout->addLayout(top);

  auto *count = new QVBoxLayout;
  Label1 = named(new QLabel(QStringLiteral("Sorok száma"), this), "Label1");
  Label2 = named(new QLabel(QStringLiteral("0"), this), "Label2");
  Label2->setAlignment(Qt::AlignCenter);
  QFont bold = Label2->font();
  bold.setBold(true);
  Label2->setFont(bold);
  Label2->setAccessibleName(QStringLiteral("Sorok száma"));
  count->addWidget(Label1);
  count->addWidget(Label2);
  top->addLayout(count);
  top->addStretch();

  BitBtn2 = named(new QPushButton(QStringLiteral("Keresés"), this), "BitBtn2");
  forms::setHint(BitBtn2, QStringLiteral("Szöveg keresése !"));
  BitBtn1 = named(new QPushButton(QStringLiteral("Befejezés"), this), "BitBtn1");
  forms::setHint(BitBtn1, QStringLiteral("Befejezés !"));
  top->addWidget(BitBtn2);
  top->addWidget(BitBtn1);

  RichEdit1 = named(new QPlainTextEdit(this), "RichEdit1");
  RichEdit1->setReadOnly(true);
  // Selectable by keyboard too, so that the text can be read and searched without a mouse.
  RichEdit1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  RichEdit1->setAccessibleName(QStringLiteral("Jogszabály szövege"));
  layout->addWidget(RichEdit1, 1);

  FindDialog1 = new books::FindDialog(this);
  connect(FindDialog1, &books::FindDialog::find, this, [this] { FindDialog1Find(); });
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
}

void TForm200::showText(const QString &text) {
  RichEdit1->setPlainText(text);
  Label2->setText(QString::number(books::lawTextLineCount(text)));
}

void TForm200::FormShow() {
  const datastore::MainWindowFields *main = datastore::mainWindowFields();
  const QString which = main ? main->v_jogsz : QString();
  const QString name = books::lawTextFile(which);
  // Any other choice keeps what was shown last.
  if (name.isEmpty()) return;
  setWindowTitle(books::lawTextCaption(which));
  QFile file(QDir(main->v_prdir).filePath(name));
  QByteArray bytes;
  bool read = file.open(QIODevice::ReadOnly);
  if (read) {
    bytes = file.readAll();
    read = file.error() == QFileDevice::NoError;
  }
  if (!read) {
    // Never the text of the law shown before under this law's caption.
    showText(QString());
    forms::showMessage(QStringLiteral("Nem olvasható az adatfájl (%1) !!!").arg(name),
                       QStringLiteral("Hiba történt:"));
    return;
  }
  showText(books::decodeLawText(bytes));
}

void TForm200::FormClose() {
  // The find dialog belongs to the text it searches.
  if (FindDialog1->isVisible()) FindDialog1->close();
}

void TForm200::BitBtn1Click() {
  forms::CloseFormClick(this);
}

// The dialog opens at the top right corner of the text.
void TForm200::BitBtn2Click() {
  books::FindDialog *dialog = FindDialog1;
  const QPoint corner = RichEdit1->mapToGlobal(QPoint(RichEdit1->width(), 0));
  const QScreen *screen = RichEdit1->screen() ? RichEdit1->screen() : QGuiApplication::primaryScreen();
  // Shown first: its frame is known only then.
  dialog->show();
  dialog->move(
      books::findDialogPosition(corner, dialog->frameGeometry().size(), screen->availableGeometry()));
  dialog->raise();
  dialog->activateWindow();
  dialog->FindText->setFocus();
}

// Forward from the end of the selection, or from the top when nothing is selected (the
// caret alone does not count); nothing more to find is answered by a beep alone.
void TForm200::FindDialog1Find() {
  QTextDocument::FindFlags flags;
  if (FindDialog1->wholeWord()) flags |= QTextDocument::FindWholeWords;
  if (FindDialog1->matchCase()) flags |= QTextDocument::FindCaseSensitively;
  const QTextCursor selection = RichEdit1->textCursor();
  const int from = selection.hasSelection() ? selection.selectionEnd() : 0;
  const QTextCursor found = RichEdit1->document()->find(FindDialog1->findText(), from, flags);
  if (found.isNull()) {
    forms::beep();
    return;
  }
  RichEdit1->setFocus();
  RichEdit1->setTextCursor(found);
}
