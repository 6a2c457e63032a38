// The law-text viewer: decoding and counting the files, showing either law, and the search
// through its own find dialog, clicked as a user would.
#include "books_fixture.h"
#include "user_input.h"

#include "books/find_dialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>

#include <vector>

namespace {

// The window titles expected for the choices "A" and "B".
const QString kCaptionA = QStringLiteral("1997. évi XLI. törvény a halászatról és a horgászatról:");
const QString kCaptionB = QStringLiteral("2013. évi CII. törvény a halgazdálkodásról és a hal védelméről:");

// "őűŐŰáé" in Windows-1250.
const QByteArray kAccents1250("\xF5\xFB\xD5\xDB\xE1\xE9");

// Decodes a file by its byte-order mark when it has one, else as UTF-8 when the whole text is
// valid UTF-8, else as Windows-1250. Every line ending, CRLF or lone CR, becomes LF.
TEST(LawText, DecodesByTheMarkElseAsUtf8WhenValidElseAsWindows1250) {
  const QString accents = QStringLiteral("őűŐŰáé");
  // Builds UTF-16LE by hand: the FF FE mark, then each character's low byte before its high byte.
  QByteArray utf16le("\xFF\xFE", 2);
  for (QChar c : accents) utf16le.append(char(c.unicode() & 0xff)).append(char(c.unicode() >> 8));
  const struct {
    const char *what;
    QByteArray bytes;
    QString text;
  } cases[] = {
      {"Windows-1250", kAccents1250 + "\r\nx", accents + "\nx"},
      {"UTF-8 without a mark", accents.toUtf8() + "\r\n1. \xC2\xA7", accents + "\n1. §"},
      // "Ã©" in Windows-1250 happens to be the UTF-8 of "é": valid UTF-8 wins.
      {"Windows-1250 that looks like UTF-8", "\xC3\xA9", QStringLiteral("é")},
      {"Windows-1250 with a stray UTF-8 sequence", "\xC3\xA9 " + kAccents1250,
       QStringLiteral("Ă© ") + accents},
      {"plain ASCII", "abc", "abc"},
      {"UTF-8 mark", QByteArray("\xEF\xBB\xBF") + accents.toUtf8(), accents},
      {"UTF-16 mark", utf16le, accents},
      {"lone CR", "a\rb\r\n", "a\nb\n"},
      {"empty", QByteArray(), QString()},
  };
  // Where a single byte is not valid UTF-8, the whole text is read as Windows-1250, so the stray
  // UTF-8 pair in that case turns into two Windows-1250 characters.
  for (const auto &c : cases) EXPECT_EQ(books::decodeLawText(c.bytes), c.text) << c.what;
}

// A trailing newline does not start another line, so "a\n" is one line and "a\n\nb\n" is three. A
// lone "\n" is one empty line, and an empty text has none.
TEST(LawText, CountsLinesAsTheViewShowsThem) {
  const struct {
    const char *text;
    int lines;
  } cases[] = {{"", 0}, {"a", 1}, {"a\n", 1}, {"a\nb", 2}, {"a\n\nb\n", 3}, {"\n", 1}, {"\n\n", 2}};
  for (const auto &c : cases) EXPECT_EQ(books::lawTextLineCount(c.text), c.lines) << c.text;
}

// Only the capital letters "A" and "B" name a file and a title; any other choice, lower case or
// empty, gives empty strings.
TEST(LawText, NamesTheFileAndCaptionOfEachLaw) {
  EXPECT_EQ(books::lawTextFile("A"), "1997XLI.txt");
  EXPECT_EQ(books::lawTextFile("B"), "2003CII.txt");
  EXPECT_EQ(books::lawTextFile("a"), "");
  EXPECT_EQ(books::lawTextFile(""), "");
  EXPECT_EQ(books::lawTextCaption("A"), kCaptionA);
  EXPECT_EQ(books::lawTextCaption("B"), kCaptionB);
  EXPECT_EQ(books::lawTextCaption("C"), "");
}

// The dialog is pushed back onto the screen when it would stick out. At x 1100 the 400-wide dialog
// would end at 1500, past 1280, so x becomes 880. At y 850 it would end at 1000, past 900, so y
// becomes 750. A negative corner is moved to 0.
TEST(LawText, FindDialogStaysOnTheScreen) {
  const QRect screen(0, 0, 1280, 900);
  const QSize dialog(400, 150);
  EXPECT_EQ(books::findDialogPosition({700, 100}, dialog, screen), QPoint(700, 100));
  EXPECT_EQ(books::findDialogPosition({1100, 100}, dialog, screen), QPoint(880, 100));
  EXPECT_EQ(books::findDialogPosition({1100, 850}, dialog, screen), QPoint(880, 750));
  EXPECT_EQ(books::findDialogPosition({-20, -5}, dialog, screen), QPoint(0, 0));
}

class LawViewer : public BooksWindows {
 protected:
  // Writes the law file into the temporary program folder, where the viewer reads it.
  void write(const char *name, const QByteArray &bytes) {
    QFile f(folder->file(QString::fromLatin1(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QString shownText() const { return Form200->RichEdit1->toPlainText(); }
  // The viewer reads its choice from the main window's v_jogsz field when it is shown, so the
  // field is set before the modal showing.
  void show(const QString &which, const std::function<void()> &action) {
    fields.v_jogsz = which;
    whileShowing(Form200, action);
  }
};

TEST_F(LawViewer, ShowsEitherLawDecodedWithItsLineCountAndCaption) {
  write("1997XLI.txt", "1. \xA7 Hal\r\n" + kAccents1250 + "\r\nharmadik sor\r\n");
  // The second as downloaded today: UTF-8 without a mark.
  write("2003CII.txt", QStringLiteral("Első\nMásodik\nŐsz\nŰr\nvége").toUtf8());
  show("A", [&] {
    EXPECT_EQ(shownText(), QStringLiteral("1. § Hal\nőűŐŰáé\nharmadik sor\n"));
    // The text ends in CRLF, which becomes one trailing newline and adds no line, so three lines
    // are counted.
    EXPECT_EQ(Form200->Label2->text(), "3");
    EXPECT_EQ(Form200->windowTitle(), kCaptionA);
    EXPECT_TRUE(Form200->RichEdit1->isReadOnly());
  });
  show("B", [&] {
    EXPECT_EQ(shownText(), QStringLiteral("Első\nMásodik\nŐsz\nŰr\nvége"));
    EXPECT_EQ(Form200->Label2->text(), "5");
    EXPECT_EQ(Form200->windowTitle(), kCaptionB);
  });
  // Any other choice keeps what was shown.
  show("", [&] {
    EXPECT_EQ(shownText(), QStringLiteral("Első\nMásodik\nŐsz\nŰr\nvége"));
    EXPECT_EQ(Form200->Label2->text(), "5");
    EXPECT_EQ(Form200->windowTitle(), kCaptionB);
  });
  EXPECT_EQ(messages.count(), 0u);
}

// Markup in a law file is text like any other.
TEST_F(LawViewer, ShowsMarkupAsPlainText) {
  // The expected text is built from the same bytes: tags, entities and braces stay as written and
  // make one line.
  write("1997XLI.txt", "<b>f\xE9lk\xF6v\xE9r</b> &amp; {\\rtf1 x}");
  show("A", [&] {
    EXPECT_EQ(shownText(), QString::fromLatin1("<b>f\xE9lk\xF6v\xE9r</b> &amp; {\\rtf1 x}"));
    EXPECT_EQ(Form200->Label2->text(), "1");
  });
}

TEST_F(LawViewer, AFileThatCannotBeReadShowsNothingAndSaysSo) {
  write("2003CII.txt", "a másik törvény");
  // A folder under the file's name makes the read fail.
  QDir(folder->path()).mkdir("1997XLI.txt");  // there, but no file to read
  // The second law is shown first, so the failing read must replace shown text rather than find an
  // empty view.
  show("B", [] {});
  // Unlike an unknown choice, a known law whose file cannot be read empties the text, sets the
  // count to 0 and still takes that law's title.
  show("A", [&] {
    EXPECT_EQ(shownText(), "");
    EXPECT_EQ(Form200->Label2->text(), "0");
    EXPECT_EQ(Form200->windowTitle(), kCaptionA);
  });
  // Only the unreadable file raises a message; showing "B" raises none.
  ASSERT_EQ(messages.count(), 1u);
  EXPECT_EQ(messages.last().text, "Nem olvasható az adatfájl (1997XLI.txt) !!!");
  EXPECT_EQ(messages.last().caption, "Hiba történt:");
}

class LawSearch : public LawViewer {
 protected:
  // The law file is written after the base SetUp has made the program folder.
  void SetUp() override {
    LawViewer::SetUp();
    if (HasFatalFailure()) return;
    // "csuka" three times: in small letters, with a capital, and inside a longer word.
    write("1997XLI.txt",
          "A csuka ragad\xF3z\xF3 hal.\r\nT\xE9len is Csuka, a csukaf\xE9l\xE9k kir\xE1lya.\r\n");
  }
  books::FindDialog *dialog() const { return Form200->FindDialog1; }
  // Opens the find dialog with the viewer's search button and replaces any earlier search text
  // with the given one.
  void openDialog(const QString &text) {
    click(Form200->BitBtn2);
    ASSERT_TRUE(dialog()->isVisible());
    dialog()->FindText->clear();
    typeInto(dialog()->FindText, text);
  }
  void findNext() { click(dialog()->FindNext); }
  int selectionStart() const { return Form200->RichEdit1->textCursor().selectionStart(); }
  QString selected() const { return Form200->RichEdit1->textCursor().selectedText(); }
  // Where the n-th "csuka", in any case, starts.
  int csuka(int nth) const {
    int i = -1;
    for (int n = 0; n < nth; ++n)
      i = shownText().indexOf(QStringLiteral("csuka"), i + 1, Qt::CaseInsensitive);
    return i;
  }
  // A click into the text, which removes the selection.
  void clickIntoText(int line = 0) {
    // Clicks just after the end of the given line, which leaves the caret there with no selection.
    QTextCursor c(Form200->RichEdit1->document()->findBlockByNumber(line));
    c.movePosition(QTextCursor::EndOfBlock);
    const QRect r = Form200->RichEdit1->cursorRect(c);
    QTest::mouseClick(Form200->RichEdit1->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    ASSERT_FALSE(Form200->RichEdit1->textCursor().hasSelection());
  }
};

TEST_F(LawSearch, FindsEachMatchInTurnThenBeepsKeepingTheSelection) {
  show("A", [&] {
    openDialog("csuka");
    for (int n = 1; n <= 3; ++n) {
      SCOPED_TRACE(n);
      // Each find selects the next match, whatever its case, with no beep.
      findNext();
      EXPECT_EQ(selectionStart(), csuka(n));
      EXPECT_EQ(selected().toLower(), "csuka");
      EXPECT_EQ(messages.beeps, 0);
    }
    // The found text is in the viewer, which keeps the keyboard focus.
    EXPECT_EQ(Form200->focusWidget(), Form200->RichEdit1.get());
    // A fourth find has nothing left: it beeps and leaves the third match selected.
    findNext();
    EXPECT_EQ(messages.beeps, 1);
    EXPECT_EQ(selectionStart(), csuka(3));
    EXPECT_EQ(selected(), "csuka");
  });
  EXPECT_EQ(messages.count(), 0u);
}

TEST_F(LawSearch, MatchCaseAndWholeWordEachLeaveAMatchOut) {
  struct Case {
    const char *what;
    // Points to the dialog's check box for the option, so one loop can click either.
    QCheckBox *books::FindDialog::*option;
    std::vector<int> found;  // the n-th "csuka" of each find, before the beep
  };
  // Matching case leaves out the second one, "Csuka"; whole words leave out the third, inside
  // "csukafélék".
  const Case cases[] = {{"match case", &books::FindDialog::MatchCase, {1, 3}},
                        {"whole word", &books::FindDialog::WholeWord, {1, 2}}};
  show("A", [&] {
    openDialog("csuka");
    int beeps = 0;
    for (const Case &c : cases) {
      SCOPED_TRACE(c.what);
      // A click into the text starts each option's search from the top again.
      clickIntoText();
      click(dialog()->*c.option);
      for (int n : c.found) {
        findNext();
        EXPECT_EQ(selectionStart(), csuka(n));
      }
      findNext();
      EXPECT_EQ(messages.beeps, ++beeps);
      click(dialog()->*c.option);  // off again
    }
    // A word ends only where letters end, accented ones too: "ragadózó" holds no word "ragad".
    clickIntoText();
    click(dialog()->WholeWord);
    dialog()->FindText->clear();
    // With whole words still on, "ragad" is found only inside "ragadózó", so the search beeps.
    typeText(dialog()->FindText, "ragad");
    findNext();
    EXPECT_EQ(messages.beeps, ++beeps);
  });
}

TEST_F(LawSearch, AClickIntoTheTextStartsTheSearchAgainFromTheTop) {
  show("A", [&] {
    openDialog("csuka");
    findNext();
    findNext();
    EXPECT_EQ(selectionStart(), csuka(2));
    // The caret at the end of the text does not count.
    clickIntoText(1);
    findNext();
    EXPECT_EQ(selectionStart(), csuka(1));
  });
}

// The dialog is non-modal, belongs to the viewer and opens beside the text.
TEST_F(LawSearch, TheDialogIsOursInHungarianBesideTheTextAndClosesWithTheViewer) {
  show("A", [&] {
    click(Form200->BitBtn2);
    books::FindDialog *d = dialog();
    ASSERT_TRUE(d->isVisible());
    EXPECT_FALSE(d->isModal());
    EXPECT_EQ(d->objectName(), "FindDialog1");
    EXPECT_EQ(d->windowTitle(), "Keresés");
    EXPECT_EQ(d->WholeWord->text(), "Csak teljes szavak");
    EXPECT_EQ(d->MatchCase->text(), "Kis- és nagybetűk megkülönböztetése");
    EXPECT_EQ(d->findChild<QGroupBox *>("Direction")->title(), "Irány");
    EXPECT_EQ(d->Up->text(), "Fel");
    EXPECT_EQ(d->Down->text(), "Le");
    EXPECT_TRUE(d->Down->isChecked());
    // Up and Down stay disabled, so the search runs only downwards.
    EXPECT_FALSE(d->Up->isEnabled());
    EXPECT_FALSE(d->Down->isEnabled());
    EXPECT_EQ(d->FindNext->text(), "Következő");
    EXPECT_EQ(d->Cancel->text(), "Mégse");
    EXPECT_EQ(d->findChild<QLabel *>("FindLabel")->text(), "Keresett szöveg:");
    EXPECT_EQ(d->findChild<QLabel *>("FindLabel")->buddy(), d->FindText);
    // Nothing to find until something is typed.
    EXPECT_FALSE(d->FindNext->isEnabled());
    typeInto(d->FindText, "x");
    EXPECT_TRUE(d->FindNext->isEnabled());
    // Its top left corner at the text's top right corner, as far as the screen allows.
    const QPoint corner = Form200->RichEdit1->mapToGlobal(QPoint(Form200->RichEdit1->width(), 0));
    const QRect screen = Form200->RichEdit1->screen()->availableGeometry();
    EXPECT_EQ(d->frameGeometry().topLeft(),
              books::findDialogPosition(corner, d->frameGeometry().size(), screen));
    // "Mégse" closes the dialog, not the viewer.
    click(d->Cancel);
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(Form200->isVisible());
    click(Form200->BitBtn2);
    EXPECT_TRUE(d->isVisible());
    // Closing the viewer with BitBtn1 closes the dialog with it.
    click(Form200->BitBtn1);
    EXPECT_FALSE(Form200->isVisible());
    EXPECT_FALSE(d->isVisible());
  });
}

}  // namespace
