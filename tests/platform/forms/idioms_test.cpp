/*
 * These tests check the form helpers: Enter moving focus, modal opening and closing, the wait
 * cursor, hint splitting, and the picture control's fit items and opacity. EntryWindow builds and
 * shows a real window whose inputs are joined by FocusNextOnEnter. focused and hasFocusIn read the
 * application's focus widget, which is needed because editable combos and date edits pass focus to
 * an inner editor. The ImageView tests read pictureRect, the WA_OpaquePaintEvent attribute and a
 * grabbed pixel after each change of picture, size or fit.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

#include "platform/forms/form_base.h"
#include "platform/forms/hints.h"
#include "platform/forms/idioms.h"
#include "platform/forms/image_view.h"
#include "qstring_print.h"

using namespace forms;

namespace {

// A small entry window: three inputs with Enter handling, a memo without, a hidden edit and
// a disabled one that are no tab stops.
struct EntryWindow {
  // The form is a plain TFormBase, and every control is parented to it, so the controls are
  // destroyed along with the window.
  TFormBase form;
  QLineEdit *edit1, *hidden, *disabled;
  QComboBox *combo;
  QCheckBox *check;
  QDateEdit *date;
  QPlainTextEdit *memo;
  int returnsSeenByEdit = 0;

  EntryWindow() {
    auto *lay = new QVBoxLayout(&form);
    edit1 = new QLineEdit(&form);
    hidden = new QLineEdit(&form);
    hidden->hide();
    disabled = new QLineEdit(&form);
    disabled->setEnabled(false);
    combo = new QComboBox(&form);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    check = new QCheckBox(QStringLiteral("Ellenőrzés"), &form);
    date = new QDateEdit(&form);
    memo = new QPlainTextEdit(&form);
    // Each pointer is cast to QWidget so the braced list has one element type and can be iterated
    // as an initializer_list.
    for (QWidget *w :
         {static_cast<QWidget *>(edit1), static_cast<QWidget *>(hidden), static_cast<QWidget *>(disabled),
          static_cast<QWidget *>(combo), static_cast<QWidget *>(check), static_cast<QWidget *>(date),
          static_cast<QWidget *>(memo)})
      lay->addWidget(w);
    // The memo, hidden edit and disabled edit are not listed. The tests rely on the memo keeping
    // Enter as a new line.
    FocusNextOnEnter({edit1, combo, check, date});
    // This counter shows that the edit still receives Return even though focus moves on.
    QObject::connect(edit1, &QLineEdit::returnPressed, [this] { ++returnsSeenByEdit; });
    form.show();
    form.activateWindow();
    // A failed exposure is recorded but construction continues, so the test's later focus checks
    // report what went wrong.
    if (!QTest::qWaitForWindowExposed(&form)) ADD_FAILURE() << "window not exposed";
  }
};

QWidget *focused() {
  return QApplication::focusWidget();
}

// Composite controls may hand the focus to an inner editor.
bool hasFocusIn(QWidget *control) {
  // An editable combo or a date edit may hold focus in a child editor, so a descendant of the
  // control counts as focus in it.
  QWidget *f = focused();
  return f == control || control->isAncestorOf(f);
}

}  // namespace

TEST(FocusNextOnEnter, WalksTheTabStopsAndWrapsRound) {
  EntryWindow w;
  w.edit1->setFocus();
  QTest::keyClick(w.edit1, Qt::Key_Return);
  EXPECT_EQ(w.returnsSeenByEdit, 1);  // the control still receives the key
  EXPECT_TRUE(hasFocusIn(w.combo)) << "hidden and disabled edits are skipped";
  QTest::keyClick(focused(), Qt::Key_Enter);
  EXPECT_EQ(focused(), w.check);
  QTest::keyClick(w.check, Qt::Key_Return);
  // Return on a check box moves focus on without toggling the box.
  EXPECT_FALSE(w.check->isChecked());
  EXPECT_TRUE(hasFocusIn(w.date));
  QTest::keyClick(focused(), Qt::Key_Return);
  EXPECT_EQ(focused(), w.memo);
  // The memo takes Enter as a new line; from the last input Enter wraps round.
  QTest::keyClick(w.memo, Qt::Key_Return);
  EXPECT_EQ(focused(), w.memo);
  // Disabling the memo takes it out of the tab chain, so Enter from the date, the last listed
  // input, wraps round to edit1.
  w.memo->setEnabled(false);
  w.date->setFocus();
  QTest::keyClick(focused(), Qt::Key_Return);
  EXPECT_EQ(focused(), w.edit1);
  EXPECT_EQ(w.combo->count(), 0);  // nothing typed was inserted into the list
}

TEST(FocusNextOnEnter, TypedTextStaysInTheControl) {
  EntryWindow w;
  w.edit1->setFocus();
  QTest::keyClicks(w.edit1, "Ponty");
  // A key with no key code but with text still inserts its character, so "Ponty" plus "ő" gives
  // "Pontyő".
  QTest::sendKeyEvent(QTest::Click, w.edit1, Qt::Key_unknown, QStringLiteral("ő"), Qt::NoModifier);
  QTest::keyClick(w.edit1, Qt::Key_Return);
  EXPECT_EQ(w.edit1->text(), QStringLiteral("Pontyő"));
  EXPECT_NE(focused(), w.edit1);
}

TEST(ShowFormModalClick, OpensModallyAndCloseFormClickReturns) {
  TFormBase second;
  bool wasModal = false;
  // The timer fires inside ShowFormModalClick's modal loop. It records which widget is modal
  // there, then closes the form so the call returns.
  QTimer::singleShot(0, &second, [&] {
    wasModal = QApplication::activeModalWidget() == &second;
    CloseFormClick(&second);
  });
  ShowFormModalClick(&second);
  EXPECT_TRUE(wasModal);
  EXPECT_FALSE(second.isVisible());
}

TEST(HourglassCursor, SetsAndRestoresTheCursor) {
  // The test starts with no override cursor, so a leftover from another test cannot pass for the
  // restored state.
  ASSERT_EQ(QApplication::overrideCursor(), nullptr);
  {
    HourglassCursor busy;
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  }
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(Hints, SplitAtTheBar) {
  // Only the first bar splits: "a|b|c" gives "a" and "b|c". A hint with no bar uses the whole text
  // for both parts, and a leading bar leaves the short part empty.
  struct Case {
    const char *hint, *shortHint, *longHint;
  } cases[] = {
      {"Első rekord|Első rekord !", "Első rekord", "Első rekord !"},
      {"Befejezés !", "Befejezés !", "Befejezés !"},
      {"|csak hosszú", "", "csak hosszú"},
      {"a|b|c", "a", "b|c"},
  };
  for (const auto &c : cases) {
    const auto p = splitHint(QString::fromUtf8(c.hint));
    EXPECT_EQ(p.shortHint, QString::fromUtf8(c.shortHint)) << c.hint;
    EXPECT_EQ(p.longHint, QString::fromUtf8(c.longHint)) << c.hint;
  }
  QLineEdit e;
  // With ToolTip::Hide no tool tip is set, while the short part still becomes the accessible name.
  setHint(&e, QStringLiteral("Keresés|Keresés név szerint !"), ToolTip::Hide);
  EXPECT_TRUE(e.toolTip().isEmpty());
  EXPECT_EQ(e.statusTip(), QStringLiteral("Keresés név szerint !"));
  EXPECT_EQ(e.accessibleName(), QStringLiteral("Keresés"));
}

TEST(ImageFit, PopupItemsToggleCentreAndStretch) {
  TFormBase form;
  form.resize(300, 300);
  ImageView image(&form);
  image.setGeometry(0, 0, 200, 100);
  QImage pic(50, 20, QImage::Format_RGB32);
  pic.fill(Qt::red);
  image.setPicture(pic);
  image.setCenter(true);
  QMenu menu;
  auto items = addImageFitItems(&menu, &image);
  EXPECT_EQ(items.center->text(), QStringLiteral("Igazítás középre"));
  EXPECT_TRUE(items.center->isChecked());
  EXPECT_FALSE(items.stretch->isChecked());
  EXPECT_EQ(items.stretch->statusTip(), QStringLiteral("Fotó kitöltése az egész mezőre !"));
  // The 50×20 picture is centred in the 200×100 control: x = (200−50)/2 = 75 and y = (100−20)/2 =
  // 40.
  EXPECT_EQ(image.pictureRect(), QRect(75, 40, 50, 20));

  items.stretch->trigger();
  EXPECT_TRUE(items.stretch->isChecked());
  EXPECT_TRUE(image.stretch());
  EXPECT_EQ(image.pictureRect(), QRect(0, 0, 200, 100));
  // The second trigger turns stretch off again, and the centre trigger then turns centring off, so
  // the picture sits unscaled at the origin.
  items.stretch->trigger();
  items.center->trigger();
  EXPECT_FALSE(image.center());
  EXPECT_EQ(image.pictureRect(), QRect(0, 0, 50, 20));

  // A showing handler that resets the picture leaves the check mark as it was; choosing the
  // unchecked item then checks it and the picture stays centred.
  image.setCenter(true);
  items.center->trigger();
  EXPECT_TRUE(items.center->isChecked());
  EXPECT_TRUE(image.center());
}

// What lies below the picture control is painted only where no opaque picture covers it.
TEST(ImageViewTest, OnlyACoveringOpaquePictureHidesWhatLiesBelow) {
  // opaque is expected only where an opaque picture covers the whole control: one of equal size,
  // or any opaque picture stretched. A centred smaller picture, a translucent one, no picture or
  // an outgrown control all let the background show.
  struct Case {
    const char *name;
    QSize picture;  // empty: no picture
    bool stretch, center, translucent;
    QSize control;
    bool opaque;
  } cases[] = {
      {"same size", {200, 100}, false, false, false, {200, 100}, true},
      {"smaller, centred", {50, 20}, false, true, false, {200, 100}, false},
      {"smaller, stretched", {50, 20}, true, false, false, {200, 100}, true},
      {"translucent, stretched", {200, 100}, true, false, true, {200, 100}, false},
      {"no picture", {}, true, false, false, {200, 100}, false},
      {"control grown past the picture", {200, 100}, false, false, false, {300, 150}, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    QWidget below;
    below.resize(400, 300);
    // The parent paints itself green, so any corner pixel left uncovered by the picture reads
    // green in the grab.
    QPalette green = below.palette();
    green.setColor(QPalette::Window, Qt::green);
    below.setPalette(green);
    below.setAutoFillBackground(true);
    ImageView image(&below);
    image.setGeometry(QRect(QPoint(0, 0), QSize(200, 100)));
    image.setStretch(c.stretch);
    image.setCenter(c.center);
    if (!c.picture.isEmpty()) {
      QImage pic(c.picture, c.translucent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
      // Red at alpha 128 over green blends to a pixel whose red and green channels both exceed
      // 100.
      pic.fill(c.translucent ? QColor(255, 0, 0, 128) : QColor(Qt::red));
      image.setPicture(pic);
    }
    // Resizing after setting the picture matters in the last case: the control grows to 300×150
    // while the picture stays 200×100, so corner (299,149) is uncovered.
    image.resize(c.control);
    const QImage shot = below.grab().toImage();  // delivers the resize too, as showing would
    EXPECT_EQ(image.testAttribute(Qt::WA_OpaquePaintEvent), c.opaque);
    // The control sits at the parent's origin, so its bottom-right pixel has the same coordinates
    // in the parent's grab.
    const QColor corner = shot.pixelColor(image.width() - 1, image.height() - 1);
    if (c.opaque)
      EXPECT_EQ(corner, QColor(Qt::red));
    else if (c.translucent)
      EXPECT_TRUE(corner.red() > 100 && corner.green() > 100) << corner.name().toStdString();
    else
      EXPECT_EQ(corner, QColor(Qt::green));
  }
}
