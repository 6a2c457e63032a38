/*
 * These tests drive TFormBase windows through their show, close and build paths and check the
 * counters kept by small subclasses. CountingForm counts each FormShow and FormClose call, and
 * GuardedForm adds a close query that can refuse. whileModal puts the test's actions on a
 * zero-delay timer, so they run inside showModal's own event loop once the window is exposed. Each
 * test then ends that loop by closing the form, and checks the result after showModal returns.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QStatusTipEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>
#include <stdexcept>

#include "platform/forms/form_base.h"
#include "platform/forms/hints.h"
#include "platform/forms/idioms.h"
#include "qstring_print.h"

using namespace forms;

namespace {

// The closing button goes through CloseFormClick, while the other button only counts its clicks,
// so a test can see whether Return ever activated it.
class CountingForm : public TFormBase {
 public:
  CountingForm() {
    auto *lay = new QVBoxLayout(this);
    edit = new QLineEdit(this);
    closeBtn = new QPushButton(QStringLiteral("Befejezés"), this);
    other = new QPushButton(QStringLiteral("Másik"), this);
    lay->addWidget(edit);
    lay->addWidget(other);
    lay->addWidget(closeBtn);
    connect(closeBtn, &QPushButton::clicked, this, [this] { CloseFormClick(this); });
    connect(other, &QPushButton::clicked, this, [this] { ++otherClicks; });
  }
  int shows = 0, closes = 0, otherClicks = 0;
  QLineEdit *edit;
  QPushButton *closeBtn, *other;

 protected:
  void FormShow() override { ++shows; }
  void FormClose() override { ++closes; }
};

// Runs `action` once the form is up in its modal loop.
void whileModal(QWidget *form, std::function<void()> action) {
  // With a delay of zero the lambda fires only when an event loop runs, which here is the one
  // inside showModal. If the exposure check fails, QVERIFY returns from the lambda and the action
  // is skipped.
  QTimer::singleShot(0, form, [form, action] {
    QVERIFY(QTest::qWaitForWindowExposed(form));
    action();
  });
}

}  // namespace

TEST(FormBase, EveryWayOfClosingRunsTheCloseHandlerOnce) {
  CountingForm f;
  const std::vector<std::function<void()>> ways = {
      [&] { QTest::mouseClick(f.closeBtn, Qt::LeftButton); },  // closing button
      [&] { f.close(); },                                      // close box
  };
  // Each round opens and closes the form once, so after both ways have run, shows and closes must
  // each stand at 2.
  int n = 0;
  for (const auto &way : ways) {
    whileModal(&f, way);
    f.showModal();
    ++n;
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.shows, n);
    EXPECT_EQ(f.closes, n);
  }
}

// A window that refuses to close while it holds something unfinished.
class GuardedForm : public CountingForm {
 public:
  bool busy = true;
  int queries = 0;

 protected:
  // Returning false refuses the close. queries counts every time the form is asked, refused or
  // not.
  bool FormCloseQuery() override {
    ++queries;
    return !busy;
  }
};

TEST(FormBase, ACloseQueryKeepsTheWindowOpenOnEveryWayOfClosing) {
  GuardedForm f;
  const std::vector<std::function<void()>> ways = {
      [&] { QTest::mouseClick(f.closeBtn, Qt::LeftButton); },
      [&] { f.close(); },
  };
  for (const auto &way : ways) {
    f.busy = true;
    bool refused = false;
    // Each way is tried twice in one modal session: first refused while busy, then accepted. Two
    // ways times two tries gives the 4 queries checked below, and only the 2 accepted tries reach
    // FormClose.
    whileModal(&f, [&] {
      way();
      refused = f.isVisible();
      f.busy = false;
      way();
    });
    f.showModal();
    EXPECT_TRUE(refused);
    EXPECT_FALSE(f.isVisible());
  }
  EXPECT_EQ(f.queries, 4);
  EXPECT_EQ(f.closes, 2);  // only the closings that happened
}

TEST(FormBase, EscapeClosesNoWindow) {
  CountingForm f;
  bool stillOpen = false;
  whileModal(&f, [&] {
    f.edit->setFocus();
    QTest::keyClicks(f.edit, "staged");
    // Escape is sent both to the focused edit and to the form itself. Neither must close the
    // window or clear the text typed into the edit.
    QTest::keyClick(f.edit, Qt::Key_Escape);
    QTest::keyClick(&f, Qt::Key_Escape);
    stillOpen = f.isVisible();
    f.closeBtn->click();
  });
  f.showModal();
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(f.closes, 1);
  EXPECT_EQ(f.edit->text(), QStringLiteral("staged"));
}

TEST(FormBase, AWindowOnScreenRefusesASecondModalShowingAndStays) {
  CountingForm f;
  QString refusal;
  bool stillOpen = false;
  whileModal(&f, [&] {
    // A nested showModal on a form already on screen must throw std::runtime_error, leave the
    // window open and run FormShow no second time.
    try {
      f.showModal();
    } catch (const std::runtime_error &e) {
      refusal = QString::fromUtf8(e.what());
    }
    stillOpen = f.isVisible();
    f.closeBtn->click();
  });
  f.showModal();
  EXPECT_EQ(refusal, QStringLiteral("Látható ablak nem nyitható meg újra modálisan."));
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(f.shows, 1);
  EXPECT_EQ(f.closes, 1);
}

// A window whose controls are built on first need.
class LazyForm : public TFormBase {
 public:
  // builds counts buildControls calls. The tests expect it to stay 0 until a Lazy field or the
  // form's showing needs the controls, and never to rise above 1.
  int builds = 0;
  forms::Lazy<QLineEdit> Edit1{this};
  forms::LazyArray<QPushButton, 2> Buttons{this};

 protected:
  void buildControls() override {
    ++builds;
    auto *lay = new QVBoxLayout(this);
    Edit1 = new QLineEdit(this);
    // The object name lets findChild locate this edit, and the test compares it with the pointer
    // held by Edit1.
    Edit1->setObjectName(QStringLiteral("Edit1"));
    lay->addWidget(Edit1);
    // Buttons holds two entries, so arg(i) labels them "Gomb 0" and "Gomb 1".
    for (std::size_t i = 0; i < Buttons.size(); ++i) {
      Buttons[i] = new QPushButton(QStringLiteral("Gomb %1").arg(i), this);
      lay->addWidget(Buttons[i]);
    }
  }
};

TEST(FormBase, ControlsAreBuiltOnceOnFirstNeed) {
  {
    LazyForm f;
    EXPECT_EQ(f.builds, 0);
    EXPECT_EQ(f.findChild<QLineEdit *>(), nullptr);
    f.Edit1->setText(QStringLiteral("x"));  // reaching a control builds the window
    EXPECT_EQ(f.builds, 1);
    EXPECT_EQ(f.findChild<QLineEdit *>(QStringLiteral("Edit1")), f.Edit1.get());
    EXPECT_NE(f.Buttons[1], nullptr);
    f.show();
    EXPECT_EQ(f.builds, 1);
  }
  {
    LazyForm f;
    QPushButton *first = *f.Buttons.begin();  // a row of controls builds it too
    EXPECT_EQ(f.builds, 1);
    EXPECT_EQ(first->text(), QStringLiteral("Gomb 0"));
  }
  {
    LazyForm f;
    whileModal(&f, [&] { f.close(); });
    f.showModal();  // showing builds before the layout is sized
    EXPECT_EQ(f.builds, 1);
    // A positive width shows that the layout was laid out after building, not before.
    EXPECT_GT(f.Edit1->width(), 0);
  }
}

TEST(FormBase, HasNoDefaultButton) {
  CountingForm f;
  whileModal(&f, [&] {
    // Return is pressed on a focused push button and then on a line edit. The other button must
    // record no click from either.
    f.other->setFocus();
    QTest::keyClick(f.other, Qt::Key_Return);
    f.edit->setFocus();
    QTest::keyClick(f.edit, Qt::Key_Return);
    f.closeBtn->click();
  });
  f.showModal();
  EXPECT_EQ(f.otherClicks, 0);
  EXPECT_FALSE(f.other->isDefault());
  EXPECT_FALSE(f.other->autoDefault());
}

TEST(FormBase, LongHintGoesToTheStatusTextSink) {
  CountingForm f;
  // The hint splits at the bar: the part before it becomes the tool tip and the part after it the
  // status tip.
  setHint(f.other, QStringLiteral("Rövid|Hosszú szöveg !"));
  EXPECT_EQ(f.other->toolTip(), QStringLiteral("Rövid"));
  EXPECT_EQ(f.other->statusTip(), QStringLiteral("Hosszú szöveg !"));
  QString got;
  // The sink captures the local got by reference. It is reset to an empty function before the test
  // ends, so later status tips cannot write to a destroyed variable.
  setStatusTextSink([&](const QString &t) { got = t; });
  QStatusTipEvent tip(f.other->statusTip());
  QApplication::sendEvent(f.other, &tip);
  setStatusTextSink({});
  EXPECT_EQ(got, QStringLiteral("Hosszú szöveg !"));
}

class FixedForm : public TFormBase {
 public:
  // Called with no argument, this applies the dialog frame to the form itself. The third case
  // expects the same flags as the plain dialog.
  FixedForm() { useFixedDialogFrame(); }
};

// A window of fixed size has a title bar with the system menu, the minimise button and the
// close box, and no maximise button: a dialog over its owner, a main window on its own.
TEST(FormBase, FixedFrameHasMinimiseAndCloseButNoMaximise) {
  QWidget dialog, mainWindow;
  useFixedDialogFrame(&dialog);
  useFixedMainWindowFrame(&mainWindow);
  FixedForm form;
  // Windows framed as dialogs must report Qt::Dialog, and the main-window frame must report
  // Qt::Window. Every case must have the same set of title-bar buttons.
  const struct {
    const char *name;
    QWidget *window;
    Qt::WindowType type;
  } cases[] = {
      {"dialog", &dialog, Qt::Dialog}, {"main window", &mainWindow, Qt::Window}, {"form", &form, Qt::Dialog}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.window->windowType(), c.type);
    const Qt::WindowFlags flags = c.window->windowFlags();
    for (Qt::WindowType hint : {Qt::WindowTitleHint, Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint,
                                Qt::WindowCloseButtonHint})
      EXPECT_TRUE(flags.testFlag(hint)) << hint;
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  }
}
