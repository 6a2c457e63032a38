/*
 * Tests for the message functions (showMessage, askYesNo, askBeforeDiscarding, beep,
 * handleApplicationError), which all go through messageBoxes(). A ScopedMessages guard points that
 * at a ScriptedMessages double for its lifetime and puts the previous boxes back when it ends. The
 * double records each box's kind, text, caption, answer and default, and hands out scripted
 * answers in order. Tests of the real boxes start a polling QTimer before the blocking call; the
 * timer finds the active modal QMessageBox, records what it shows and clicks a button.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QtTest>

#include <stdexcept>

#include "platform/forms/app_errors.h"
#include "platform/forms/messages.h"
#include "qstring_print.h"
#include "real_box.h"

using namespace forms;

// Scripted answers are used in the order questions arrive: the first askYesNo gets yes and the
// second gets no. showMessage uses no answer, so there are three records and no answers left over.
TEST(Messages, DoubleRecordsKindTextAndCaptionAndAnswersInOrder) {
  ScriptedMessages msgs;
  ScopedMessages guard(msgs);
  msgs.answerYes();
  msgs.answerNo();

  showMessage(QStringLiteral("Összes rekord törölve !!!"), QStringLiteral("Figyelem:"));
  EXPECT_TRUE(askYesNo(QStringLiteral("Biztosan törölhető ?"), QStringLiteral("Törlés jóváhagyás:")));
  EXPECT_FALSE(askYesNo(QStringLiteral("Második ?"), QStringLiteral("Figyelem:")));

  ASSERT_EQ(msgs.count(), 3u);
  EXPECT_EQ(msgs.shown[0].kind, MessageKind::Ok);
  EXPECT_EQ(msgs.shown[0].text, QStringLiteral("Összes rekord törölve !!!"));
  EXPECT_EQ(msgs.shown[0].caption, QStringLiteral("Figyelem:"));
  EXPECT_EQ(msgs.shown[1].kind, MessageKind::YesNo);
  EXPECT_EQ(msgs.shown[1].caption, QStringLiteral("Törlés jóváhagyás:"));
  EXPECT_TRUE(msgs.shown[1].answer);
  EXPECT_FALSE(msgs.last().answer);
  EXPECT_EQ(msgs.unusedAnswers(), 0u);
}

// With no answer queued, the question is passed to onUnscripted with its record, and askYesNo
// still returns false.
TEST(Messages, UnscriptedQuestionIsReportedAndAnsweredNo) {
  ScriptedMessages msgs;
  ScopedMessages guard(msgs);
  int reported = 0;
  msgs.onUnscripted = [&](const ScriptedMessages::Shown &s) {
    ++reported;
    EXPECT_EQ(s.text, QStringLiteral("Kérdés ?"));
  };
  EXPECT_FALSE(askYesNo(QStringLiteral("Kérdés ?"), QStringLiteral("Figyelem:")));
  EXPECT_EQ(reported, 1);
}

// Beeps are counted apart from boxes, so two beeps leave count() at zero.
TEST(Messages, BeepGoesThroughTheSeamAndShowsNoBox) {
  ScriptedMessages msgs;
  ScopedMessages guard(msgs);
  beep();
  beep();
  EXPECT_EQ(msgs.beeps, 2);
  EXPECT_EQ(msgs.count(), 0u);
}

TEST(Messages, GuardRestoresTheRealBoxes) {
  // The address is taken before any guard exists, so it is the boxes in use outside the test
  // double.
  MessageBoxes *real = &messageBoxes();
  {
    ScriptedMessages msgs;
    ScopedMessages guard(msgs);
    EXPECT_EQ(&messageBoxes(), &msgs);
  }
  EXPECT_EQ(&messageBoxes(), real);
}

namespace {
// Answers the next modal box with the given button, or gives up after a deadline so that a
// box that never comes fails the test instead of hanging it.
struct BoxAnswerer {
  // The button to click and what the box showed; hadIcon starts true so that a box that never
  // appears fails the no-icon check.
  QMessageBox::StandardButton button;
  QString text, caption, buttonText;
  int width = 0;
  bool hadIcon = true;
  int buttonCount = 0;
  QTimer timer;
  int ticks = 0;
  // The timer must already run when the modal call blocks, because only the box's own event loop
  // delivers the ticks. The timer polls every 10 ms and stops after 300 ticks, about three
  // seconds, leaving the fields at their defaults.
  explicit BoxAnswerer(QMessageBox::StandardButton b) : button(b) {
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [this] {
      if (++ticks > 300) timer.stop();
      auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
      if (!box) return;
      timer.stop();
      text = box->text();
      caption = box->windowTitle();
      width = box->width();
      hadIcon = box->icon() != QMessageBox::NoIcon;
      buttonCount = int(box->buttons().size());
      // The text is read before the click, because the click closes the box.
      buttonText = box->button(button)->text();
      box->button(button)->click();
    });
    timer.start();
  }
};
}  // namespace

// Each answerer is built just before its call, so its timer cannot catch the box of an earlier
// call.
TEST(Messages, RealQuestionHasNoIconAndHungarianButtons) {
  BoxAnswerer yes(QMessageBox::Yes);
  EXPECT_TRUE(askYesNo(QStringLiteral("Biztosan törölhető ?"), QStringLiteral("Törlés jóváhagyás:")));
  EXPECT_EQ(yes.text, QStringLiteral("Biztosan törölhető\u00A0?"));  // the mark stays with its word
  EXPECT_EQ(yes.caption, QStringLiteral("Törlés jóváhagyás:"));
  EXPECT_FALSE(yes.hadIcon);
  EXPECT_EQ(yes.buttonCount, 2);
  EXPECT_EQ(yes.buttonText, QStringLiteral("Igen"));

  BoxAnswerer no(QMessageBox::No);
  EXPECT_FALSE(askYesNo(QStringLiteral("Biztosan ?"), QStringLiteral("Figyelem:")));
  EXPECT_EQ(no.buttonText, QStringLiteral("Nem"));

  BoxAnswerer ok(QMessageBox::Ok);
  showMessage(QStringLiteral("Kész !!!"), QStringLiteral("Figyelem:"));
  EXPECT_EQ(ok.buttonCount, 1);
  EXPECT_EQ(ok.buttonText, QStringLiteral("OK"));
}

// Enter answers a question with its default button; a question that would throw work away
// keeps it. Escape always answers "Nem".
TEST(Messages, EnterAnswersTheDefaultAndAQuestionThatDiscardsWorkDefaultsToNem) {
  using Ask = bool (*)(const QString &, const QString &);
  // A question's default is "Igen" and a discarding question's default is "Nem". Enter picks that
  // default, so only the plain question with Enter returns true, and Escape gives false in every
  // case.
  const struct {
    const char *name;
    Ask ask;
    Qt::Key key;
    bool answer;
    const char *defaultButton;
  } cases[] = {
      {"question, Enter", &askYesNo, Qt::Key_Return, true, "Igen"},
      {"question, keypad Enter", &askYesNo, Qt::Key_Enter, true, "Igen"},
      {"question, Escape", &askYesNo, Qt::Key_Escape, false, "Igen"},
      {"discarding, Enter", &askBeforeDiscarding, Qt::Key_Return, false, "Nem"},
      {"discarding, keypad Enter", &askBeforeDiscarding, Qt::Key_Enter, false, "Nem"},
      {"discarding, Escape", &askBeforeDiscarding, Qt::Key_Escape, false, "Nem"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // The checks below expect the key helper to have seen a box, found it closed after the key,
    // and read its default button's text.
    KeyAtNextBox key(c.key);
    EXPECT_EQ(c.ask(QStringLiteral("Biztosan befejezi a felvételt ?"), QStringLiteral("Figyelem:")),
              c.answer);
    EXPECT_TRUE(key.shown);
    EXPECT_FALSE(key.stillOpen);
    EXPECT_EQ(key.defaultButton, QString::fromLatin1(c.defaultButton));
  }
  // The test double tells the two apart as well.
  ScriptedMessages msgs;
  ScopedMessages guard(msgs);
  // Both answers are no, so only byDefault tells the two calls apart.
  msgs.answerNo();
  msgs.answerNo();
  askYesNo(QStringLiteral("Biztosan ?"), QStringLiteral("Figyelem:"));
  askBeforeDiscarding(QStringLiteral("Biztosan ?"), QStringLiteral("Figyelem:"));
  ASSERT_EQ(msgs.count(), 2u);
  EXPECT_EQ(msgs.shown[0].byDefault, DefaultAnswer::Yes);
  EXPECT_EQ(msgs.shown[1].byDefault, DefaultAnswer::No);
}

TEST(Messages, ClosingMarksStayWithTheirLastWord) {
  const struct {
    const char *text, *shown;
  } cases[] = {
      {"Biztosan törölhető ?", "Biztosan törölhető\u00A0?"},
      {"Összes rekord törölve !!!", "Összes rekord törölve\u00A0!!!"},
      {"Első sor !!!\nMásodik sor ?", "Első sor\u00A0!!!\nMásodik sor\u00A0?"},
      {"Mi ez? Semmi.", "Mi ez? Semmi."},  // a mark inside the text is left alone
      {"Kész", "Kész"},
  };
  // Only the space before a run of ! or ? ending a line becomes a no-break space. For example,
  // "Első sor !!!\nMásodik sor ?" gets two of them, and the marks inside "Mi ez? Semmi." stay as
  // they are.
  for (const auto &c : cases)
    EXPECT_EQ(bindClosingMarks(QString::fromUtf8(c.text)), QString::fromUtf8(c.shown)) << c.text;
}

TEST(Messages, ABoxShowsItsLongCaptionWhole) {
  const QString caption = QStringLiteral("Horgászat adatainak és minden részletének törlése:");
  BoxAnswerer no(QMessageBox::No);
  EXPECT_FALSE(askYesNo(QStringLiteral("Biztosan ?"), caption));
  EXPECT_EQ(no.caption, caption);
  QFont bold = QApplication::font();
  bold.setBold(true);
  // The box must be wider than the caption drawn in bold, and at least as wide as captionWidth
  // computes from the font and the title bar height.
  EXPECT_GT(no.width, QFontMetrics(bold).horizontalAdvance(caption));
  EXPECT_GE(no.width, captionWidth(caption, QApplication::font(),
                                   QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight)));
  // A long question wraps in the wider box and its mark never stands alone on a line.
  BoxAnswerer ok(QMessageBox::Ok);
  // Twelve repeats of a 22-character phrase make the text long enough to wrap, so the last mark
  // must stay bound to "vége".
  showMessage(QString(QStringLiteral("Nagyon hosszú szöveg, ")).repeated(12) + QStringLiteral("vége !!!"),
              caption);
  EXPECT_TRUE(ok.text.endsWith(QStringLiteral("vége\u00A0!!!")));
}

// A repair's account of forty tables is taller than a laptop's screen: the box keeps its
// first paragraph, shows the rest in a field that scrolls, and stays inside the screen.
TEST(Messages, ATextTallerThanTheScreenScrollsInABoxThatFitsIt) {
  // 120 lines of this kind are taller than the available screen, which forces the scrolling field.
  QStringList lines;
  for (int i = 0; i < 120; ++i)
    lines
        << QStringLiteral("A(z) T_%1 tábla sérült volt: 12 rekord megmentve, 3 rekord nem menthető.").arg(i);
  const QString first = QStringLiteral("A sérült adatbázis helyreállítása véget ért.");
  QRect frame;
  QString shownFirst, shownRest;
  int scrollRange = -1;
  QTimer timer;
  int ticks = 0;
  timer.setInterval(10);
  // The same polling as BoxAnswerer, but it also reads the frame and the QPlainTextEdit named
  // "MessageText". A scrollbar maximum above zero means its contents overflow.
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (++ticks > 300) timer.stop();
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box) return;
    timer.stop();
    frame = box->frameGeometry();
    shownFirst = box->text();
    if (auto *rest = box->findChild<QPlainTextEdit *>(QStringLiteral("MessageText"))) {
      shownRest = rest->toPlainText();
      scrollRange = rest->verticalScrollBar()->maximum();
    }
    box->button(QMessageBox::Ok)->click();
  });
  timer.start();
  // The blank line splits the text: the part before it is expected as the box's own text, and the
  // 120 lines are expected in the field.
  showMessage(first + QStringLiteral("\n\n") + lines.join('\n'), QStringLiteral("Figyelem:"));
  EXPECT_EQ(shownFirst, first);
  EXPECT_EQ(shownRest, lines.join('\n'));
  EXPECT_GT(scrollRange, 0);
  EXPECT_LE(frame.height(), QApplication::primaryScreen()->availableGeometry().height());
  EXPECT_GT(frame.height(), 0);
}

TEST(AppErrors, DefaultShowsPlainBoxAndInstalledHandlerGetsTheSender) {
  ScriptedMessages msgs;
  ScopedMessages guard(msgs);
  QObject sender;
  // With no handler installed, the exception's text appears as a Plain box.
  handleApplicationError(&sender, std::runtime_error("Valami hiba"));
  ASSERT_EQ(msgs.count(), 1u);
  EXPECT_EQ(msgs.last().kind, MessageKind::Plain);
  EXPECT_EQ(msgs.last().text, QStringLiteral("Valami hiba"));
  // The double records the caption the real plain box shows.
  EXPECT_EQ(msgs.last().caption, QApplication::applicationDisplayName());

  QObject *seen = nullptr;
  QString what;
  {
    // While the handler is in scope, it gets the sender and the exception instead of a box, so the
    // record count stays at one.
    ScopedApplicationErrorHandler h([&](QObject *s, const std::exception &e) {
      seen = s;
      what = QString::fromUtf8(e.what());
    });
    handleApplicationError(&sender, std::runtime_error("Másik"));
  }
  EXPECT_EQ(seen, &sender);
  EXPECT_EQ(what, QStringLiteral("Másik"));
  EXPECT_EQ(msgs.count(), 1u);
}
