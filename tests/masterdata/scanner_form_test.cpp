// The scanner window: its states on the scripted scanner, the working copy, the effects
// and the store into the slot that opened it; one scan through SANE's test backend.
#include "habitat_fixture.h"

#include "fake_scanner.h"
#include "masterdata/artimg/art_img.h"
#include "masterdata/scanner_form.h"
#include "platform/forms/color_dialogs.h"
#include "platform/forms/image_view.h"
#include "platform/scanner/scan_options_dialog.h"
#include "scripted_color_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>

namespace {

using masterdata::EffectGroup;

// Processes events until done returns true or ms milliseconds pass (default 5000), and returns the
// final result, so callers can ASSERT on a timeout.
bool waitFor(const std::function<bool()> &done, int ms = 5000) {
  return QTest::qWaitFor(done, ms);
}

// A picture whose every pixel differs from its mirror images.
QImage pattern(QSize size) {
  // Red rises with x and green with y, and blue mixes both; for 200x150 the pixel (100, 75)
  // becomes red 127, green 127 and blue (700 + 225) % 256 = 157.
  QImage image(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x)
      image.setPixel(x, y, qRgb(x * 255 / size.width(), y * 255 / size.height(), (x * 7 + y * 3) % 256));
  return image;
}

// What an effect gives when it runs on the picture alone.
QImage reference(const QImage &picture, const std::function<void(TArtImg &)> &effect) {
  // A fresh TArtImg holds only this picture, so the result shows what a single effect does to the
  // working copy, and the tests compare the window's output against it.
  TArtImg a;
  a.setPicture(picture);
  effect(a);
  return a.picture();
}

// Each test gets a new Form900 that is built against a FakeScanner from the factory and against
// scripted colour dialogs. The fake starts with two sources and a 200x150 pattern.
class ScannerWindow : public HabitatWindows {
 protected:
  void SetUp() override {
    HabitatWindows::SetUp();
    // A fresh window per test, deleted in TearDown, so no list, picture or setting carries over
    // from one test to the next.
    Form900 = new TForm900;
    // Building the window must create its scanner through the factory, which sets fake; the
    // assertion that follows checks this.
    Form900->ensureBuilt();
    ASSERT_NE(fake, nullptr);
    fake->sources = {QStringLiteral("Első szkenner"), QStringLiteral("Második szkenner")};
    fake->image = pattern(QSize(200, 150));
    // Any colour dialog that no test has prepared with choose or cancel fails the test instead of
    // blocking.
    colors.onUnscripted = [](const QColor &) { ADD_FAILURE() << "unscripted colour dialog"; };
  }
  void TearDown() override {
    // The window is deleted before the base TearDown, while the fixture it was built in still
    // exists.
    delete Form900;
    Form900 = nullptr;
    HabitatWindows::TearDown();
  }

  static bool listed() {
    // BitBtn1 stays off while the scanners are being listed (see the held-listing test), so its
    // enabling shows that the list is ready.
    return waitFor([] { return Form900->BitBtn1->isEnabled(); });
  }

  // Chooses the scanner, scans and waits for the picture.
  void scan(const QString &source = QStringLiteral("Első szkenner")) {
    ASSERT_TRUE(listed());
    choose(Form900->ComboBox5, source);
    click(Form900->BitBtn1);
    // BitBtn2 becomes enabled only once a picture has arrived, so this waits for the end of the
    // scan.
    ASSERT_TRUE(waitFor([] { return Form900->BitBtn2->isEnabled(); }));
  }

  // working is the copy the effects start from and shown is what the window displays after them;
  // the tests compare the two through reference.
  static QImage working() { return Form900->tmpimg->picture(); }
  static QImage shown() { return Form900->ArtImg1->picture(); }

  // Declared before factory, so it is already nullptr when the factory exists; the factory
  // overwrites it with each scanner it creates.
  scanner::FakeScanner *fake = nullptr;
  scanner::ScopedScannerFactory factory{
      [this](QObject *parent) { return fake = new scanner::FakeScanner(parent); }};
  forms::ScriptedColorDialogs colors;
  // Declared after colors, so it is built after colors and destroyed before it.
  forms::ScopedColorDialogs scopedColors{colors};
};

// ---- rules ----------------------------------------------------------------------------------

TEST(ScanRules, WorkingCopyIsReducedOnlyAbove419) {
  // Only a side above 419 triggers a reduction; the longer side then becomes 161 and the other
  // scales with it: 420x300 gives 300 * 161 / 420 = 115, and 300x420 gives 115x161. Even 1000x3
  // keeps a height of 1.
  const struct {
    QSize scan, copy;
  } cases[] = {{{420, 300}, {161, 115}}, {{400, 400}, {400, 400}}, {{500, 500}, {161, 161}},
               {{300, 420}, {115, 161}}, {{419, 419}, {419, 419}}, {{419, 100}, {419, 100}},
               {{644, 322}, {161, 80}},  // 80.5 goes to the even 80
               {{1000, 3}, {161, 1}}};
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.scan.width() << "x" << c.scan.height());
    const QImage copy = masterdata::MakeScanWorkingCopy(pattern(c.scan));
    EXPECT_EQ(copy.size(), c.copy);
  }
}

// Accepted text is an optional sign followed by digits within int32: 2147483647 and -2147483648
// pass, 2147483648 does not. Empty text, a lone sign, a leading space, a comma or a dot are all
// refused.
TEST(ScanRules, IntegerTextIsASignAndDigitsWithin32Bits) {
  const struct {
    const char *text;
    bool integer;
  } cases[] = {{"0", true},           {"-3", true},
               {"+12", true},         {"2147483647", true},
               {"-2147483648", true}, {"2147483648", false},
               {"", false},           {"1,5", false},
               {"1.5", false},        {"x", false},
               {" 1", false},         {"-", false},
               {"$10", false},        {"99999999999999999999999", false}};
  for (const auto &c : cases)
    EXPECT_EQ(masterdata::IsIntegerText(QString::fromLatin1(c.text)), c.integer) << '"' << c.text << '"';
}

TEST(ScanRules, ListIndexesMapToTheirValuesAndOutsideCountsAsTheFirst) {
  const TaiDirection directions[] = {aiUpLeft, aiUp,       aiUpRight, aiLeft,
                                     aiRight,  aiDownLeft, aiDown,    aiDownRight};
  // Indexes 0 to 7 give the eight directions in this order; 8 and -1 both give aiLeft.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(masterdata::embossDirection(i), directions[i]) << i;
  EXPECT_EQ(masterdata::embossDirection(8), aiLeft);
  EXPECT_EQ(masterdata::embossDirection(-1), aiLeft);
  // 16 is the last valid gradient index and 14 the last frame index; one past the end or -1 falls
  // back to gsRect or ftForest, which is also ComboBox4's item 0.
  EXPECT_EQ(masterdata::gradShapeOfIndex(16), gsRadDownRight);
  EXPECT_EQ(masterdata::gradShapeOfIndex(17), gsRect);
  EXPECT_EQ(masterdata::gradShapeOfIndex(-1), gsRect);
  EXPECT_EQ(masterdata::frameTypeOfIndex(14), ftRock);
  EXPECT_EQ(masterdata::frameTypeOfIndex(15), ftForest);
  EXPECT_EQ(masterdata::frameTypeOfIndex(-1), ftForest);
}

TEST(ScanRules, FrameTextureTilesSeamlessly) {
  const QImage t = masterdata::makeFrameTexture();
  // A 64x64 tile with 24-bit depth, the same size as Image2 in the list test.
  ASSERT_EQ(t.size(), QSize(64, 64));
  EXPECT_EQ(t.depth(), 24);
  // Opposite edges continue into each other: neighbours across the seam are as close as
  // neighbours inside the tile.
  const auto gap = [](QRgb a, QRgb b) {
    // Only the red and green channels are compared; blue is ignored.
    return std::abs(qGreen(a) - qGreen(b)) + std::abs(qRed(a) - qRed(b));
  };
  for (int i = 0; i < 64; ++i) {
    // The seam may differ from the in-tile step by at most 40; for example, if pixels 1 and 0
    // differ by 10, pixels 63 and 0 may differ by up to 50.
    EXPECT_LE(gap(t.pixel(63, i), t.pixel(0, i)), gap(t.pixel(1, i), t.pixel(0, i)) + 40) << i;
    EXPECT_LE(gap(t.pixel(i, 63), t.pixel(i, 0)), gap(t.pixel(i, 1), t.pixel(i, 0)) + 40) << i;
  }
  EXPECT_GT(qGreen(t.pixel(0, 0)), qRed(t.pixel(0, 0)));  // green
}

// ---- states ---------------------------------------------------------------------------------

TEST_F(ScannerWindow, ReadyThenPicturePresentThenNew) {
  whileShowing(Form900, [&] {
    ASSERT_TRUE(listed());
    // Before any scan, storing and the effect panel are both off.
    EXPECT_FALSE(Form900->BitBtn2->isEnabled());
    EXPECT_FALSE(Form900->Panel->isEnabled());
    ASSERT_EQ(Form900->ComboBox5->count(), 2);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(Form900->ComboBox5->itemText(i), fake->sources.at(i));
      // Each item's data is the source's index, which is why choosing the second name later
      // reaches the fake as lastSourceIndex 1.
      EXPECT_EQ(Form900->ComboBox5->itemData(i).toInt(), i);
    }
    // Nothing is preselected, so clicking BitBtn1 right away must give the no-driver message and
    // never reach acquire.
    EXPECT_EQ(Form900->ComboBox5->currentIndex(), -1);  // the user chooses

    click(Form900->BitBtn1);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, "Nincs kiválasztva TWAIN meghajtó !!!");
    EXPECT_EQ(messages.last().caption, "Hiba történt:");
    EXPECT_EQ(fake->acquireCount, 0);

    choose(Form900->ComboBox5, QStringLiteral("Második szkenner"));
    // holdScans keeps the scan pending, so the state during a scan can be checked before
    // finishPendingScan delivers the picture.
    fake->holdScans = true;
    click(Form900->BitBtn1);
    EXPECT_FALSE(Form900->BitBtn1->isEnabled());  // no second scan while one runs
    EXPECT_TRUE(Form900->isVisible());
    fake->finishPendingScan();
    ASSERT_TRUE(waitFor([] { return Form900->BitBtn2->isEnabled(); }));
    EXPECT_EQ(fake->lastSourceIndex, 1);
    // The fake records the acquire parameters: show UI 1, transfer mode 0, disable after acquire
    // 1.
    EXPECT_EQ(fake->lastShowUI, 1);
    EXPECT_EQ(fake->lastTransferMode, 0);
    EXPECT_EQ(fake->lastDisableAfterAcquire, 1);
    EXPECT_FALSE(Form900->BitBtn1->isEnabled());
    EXPECT_TRUE(Form900->Panel->isEnabled());
    // 200x150 is below the 419 limit, so the original, the displayed picture and the ArtImg1
    // widget all share its size.
    EXPECT_EQ(Form900->Imgscan->picture().size(), QSize(200, 150));
    EXPECT_EQ(shown().size(), QSize(200, 150));
    EXPECT_EQ(Form900->ArtImg1->size(), QSize(200, 150));

    // A new scanner is there by now: "Új" lists again and offers it.
    fake->sources = {QStringLiteral("Harmadik szkenner")};
    // BitBtn3 clears all three pictures, switches the panel and storing off and lists again; the
    // listCount of 2 proves that a second listing happened.
    click(Form900->BitBtn3);
    EXPECT_FALSE(Form900->Panel->isEnabled());
    EXPECT_FALSE(Form900->BitBtn2->isEnabled());
    EXPECT_TRUE(shown().isNull());
    EXPECT_TRUE(working().isNull());
    EXPECT_TRUE(Form900->Imgscan->picture().isNull());
    ASSERT_TRUE(listed());
    EXPECT_EQ(fake->listCount, 2);
    ASSERT_EQ(Form900->ComboBox5->count(), 1);
    EXPECT_EQ(Form900->ComboBox5->itemText(0), QStringLiteral("Harmadik szkenner"));
    EXPECT_FALSE(Form900->BitBtn2->isEnabled());
  });
  // Only the one message from the early click with no source chosen.
  EXPECT_EQ(messages.count(), 1u);
}

TEST_F(ScannerWindow, NoScannerSystemTurnsBothButtonsOff) {
  // With no scanner system, both the first listing and the relisting from BitBtn3 give the same
  // message and leave both buttons off.
  fake->available = false;
  whileShowing(Form900, [&] {
    ASSERT_TRUE(waitFor([&] { return messages.count() == 1; }));
    EXPECT_EQ(messages.last().text, "TWAIN meghajtó nem elérhető!!!");
    EXPECT_EQ(messages.last().caption, "Hiba történt:");
    EXPECT_FALSE(Form900->BitBtn1->isEnabled());
    EXPECT_FALSE(Form900->BitBtn2->isEnabled());
    click(Form900->BitBtn3);
    ASSERT_TRUE(waitFor([&] { return messages.count() == 2; }));
    EXPECT_EQ(messages.last().text, "TWAIN meghajtó nem elérhető!!!");
    EXPECT_FALSE(Form900->BitBtn1->isEnabled());
  });
}

TEST_F(ScannerWindow, AScanThatYieldsNothingStaysReady) {
  const struct {
    bool cancels;
    int failCode;
    const char *message;
  } cases[] = {{true, 0, nullptr}, {false, 6, "Papírelakadás a szkennerben !!!"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.cancels ? "cancelled" : "failed");
    // The same window and fixture serve both cases, so the messages are cleared to count each case
    // on its own.
    messages.clear();
    fake->userCancels = c.cancels;
    fake->failCode = c.failCode;
    whileShowing(Form900, [&] {
      ASSERT_TRUE(listed());
      choose(Form900->ComboBox5, QStringLiteral("Első szkenner"));
      click(Form900->BitBtn1);
      // BitBtn1 becoming enabled again marks the end of the failed scan; the short wait that
      // follows lets any late event arrive before the checks.
      ASSERT_TRUE(waitFor([] { return Form900->BitBtn1->isEnabled(); }));
      QTest::qWait(20);
      EXPECT_FALSE(Form900->BitBtn2->isEnabled());
      EXPECT_FALSE(Form900->Panel->isEnabled());
      EXPECT_TRUE(shown().isNull());
      if (c.message) {
        ASSERT_EQ(messages.count(), 1u);
        EXPECT_EQ(messages.last().text, QString::fromUtf8(c.message));
        EXPECT_EQ(messages.last().caption, "Hiba történt:");
      } else {
        EXPECT_EQ(messages.count(), 0u);
      }
    });
  }
}

// Probing for scanners may take seconds: the window shows at once and its buttons wait;
// the list is made once, and the next showing uses it.
TEST_F(ScannerWindow, TheListIsMadeOnceAndWaitedForWithoutBlocking) {
  // The listing is held, so the window must already be visible with both buttons off, and must
  // stay that way over a 30 ms wait.
  fake->holdListing = true;
  whileShowing(Form900, [&] {
    EXPECT_TRUE(Form900->isVisible());
    EXPECT_FALSE(Form900->BitBtn1->isEnabled());
    EXPECT_FALSE(Form900->BitBtn2->isEnabled());
    QTest::qWait(30);
    EXPECT_FALSE(Form900->BitBtn1->isEnabled());
    fake->finishListing();
    // Checked directly after finishListing with no waiting, so the result of the listing reaches
    // the window at once.
    EXPECT_TRUE(Form900->BitBtn1->isEnabled());
    EXPECT_EQ(Form900->ComboBox5->count(), 2);
  });
  // The sources change before the second showing; a count that stays at 2 and a single listing
  // prove that the kept list was used.
  fake->sources = {QStringLiteral("Más")};
  whileShowing(Form900, [&] {
    EXPECT_TRUE(Form900->BitBtn1->isEnabled());  // at once: the kept list
    EXPECT_EQ(Form900->ComboBox5->count(), 2);
  });
  EXPECT_EQ(fake->listCount, 1);
}

// Closing the window or "Új" during a scan cancels it; a picture that arrives afterwards
// changes nothing.
TEST_F(ScannerWindow, ClosingOrNewDuringAScanCancelsItAndALateResultChangesNothing) {
  fake->holdScans = true;
  for (const bool close : {true, false}) {
    SCOPED_TRACE(close ? "Befejezés" : "Új");
    // The cancel count is taken fresh for each pass, so each pass must add exactly one cancel.
    const int cancels = fake->cancelCount;
    whileShowing(Form900, [&] {
      ASSERT_TRUE(listed());
      choose(Form900->ComboBox5, QStringLiteral("Első szkenner"));
      click(Form900->BitBtn1);
      ASSERT_TRUE(fake->isScanning());
      // BitBtn4 closes the window and BitBtn3 keeps it open; each of them must cancel the pending
      // scan.
      click(close ? Form900->BitBtn4 : Form900->BitBtn3);
      EXPECT_EQ(Form900->isVisible(), !close);
      EXPECT_EQ(fake->cancelCount, cancels + 1);
      fake->finishPendingScan();  // a picture arrives after all
      QTest::qWait(20);
      // The late picture must be dropped: no original, no displayed picture, and storing and the
      // panel stay off.
      EXPECT_TRUE(Form900->Imgscan->picture().isNull());
      EXPECT_TRUE(shown().isNull());
      EXPECT_FALSE(Form900->BitBtn2->isEnabled());
      EXPECT_FALSE(Form900->Panel->isEnabled());
    });
  }
  // Cancelling a scan raises no message in either pass.
  EXPECT_EQ(messages.count(), 0u);
}

TEST_F(ScannerWindow, AScanAbove419IsReducedForWorking) {
  fake->image = pattern(QSize(420, 300));
  whileShowing(Form900, [&] {
    scan();
    // The original keeps the full 420x300 while working and shown are reduced by the same rule as
    // the rules test.
    EXPECT_EQ(Form900->Imgscan->picture().size(), QSize(420, 300));
    EXPECT_EQ(working().size(), QSize(161, 115));
    EXPECT_EQ(shown().size(), QSize(161, 115));
  });
}

// ---- effects --------------------------------------------------------------------------------

TEST_F(ScannerWindow, TwoEffectsInARowShowOnlyTheSecond) {
  whileShowing(Form900, [&] {
    // Every effect starts again from the working copy, so after Grayscale the displayed picture
    // shows no trace of Invert.
    scan();
    click(Form900->CommonEffects[3]);  // "Invert"
    EXPECT_EQ(shown(), reference(working(), [](TArtImg &a) { a.ai_Invert(); }));
    click(Form900->CommonEffects[1]);  // "Grayscale"
    EXPECT_EQ(shown(), reference(working(), [](TArtImg &a) { a.ai_GrayScale(); }));
    // A scroll bar's effect, with its position in its label.
    Form900->ScrollBars[4]->setValue(40);  // "Brightness"
    EXPECT_EQ(shown(), reference(working(), [](TArtImg &a) { a.ai_Brightness(40); }));
    // The label shows the scroll bar's position in brackets.
    EXPECT_EQ(Form900->ValueLabels[4]->text(), "[40]");
  });
}

TEST_F(ScannerWindow, BothMirrorsFlipTopToBottomAndLeftToRight) {
  whileShowing(Form900, [&] {
    scan();
    click(Form900->CheckBox3);
    click(Form900->CheckBox4);
    // Converted to the displayed picture's format, because only the pixels are meant to be
    // compared.
    const QImage expected = working().mirrored(true, true).convertToFormat(shown().format());
    EXPECT_EQ(shown(), expected);
    click(Form900->CheckBox3);  // only the vertical one left
    EXPECT_EQ(shown(), reference(working(), [](TArtImg &a) { a.ai_VerticalMirror(); }));
  });
}

// BitBtn5 before any scan leaves the scroll bars as they are and shows nothing.
TEST_F(ScannerWindow, DiscardBeforeAScanDoesNothing) {
  whileShowing(Form900, [&] {
    ASSERT_TRUE(listed());
    Form900->ScrollBars[0]->setValue(30);
    click(Form900->BitBtn5);
    EXPECT_EQ(Form900->ScrollBars[0]->value(), 30);
    EXPECT_TRUE(shown().isNull());
  });
}

TEST_F(ScannerWindow, DiscardPutsBackTheWorkingCopyAndEveryDefault) {
  whileShowing(Form900, [&] {
    scan();
    // Change something of every kind.
    for (const auto &s : masterdata::kEffectScrollBars) Form900->ScrollBars[s.number - 1]->setValue(s.max);
    choose(Form900->ComboBox1, QStringLiteral("ownRight"));
    choose(Form900->ComboBox2, QStringLiteral("gsRadUp"));
    choose(Form900->ComboBox3, QStringLiteral("gsEllipse"));
    click(Form900->EmbossKinds[2]);
    click(Form900->FrameKinds[2]);  // "Artistic" offers the frame type
    choose(Form900->ComboBox4, QStringLiteral("ftRock"));
    click(Form900->FrameKinds[3]);
    click(Form900->CheckBox1);
    click(Form900->CheckBox2);
    click(Form900->CheckBox3);
    click(Form900->CheckBox5);
    // Red is scripted for the next dialog, which ColorBoxes[4] opens.
    colors.choose(Qt::red);
    click(Form900->ColorBoxes[4]);
    Form900->StringGrid1->item(0, 0)->setText(QStringLiteral("5"));
    Form900->Edit1->clear();
    typeInto(Form900->Edit1, QStringLiteral("7"));
    // This proves the changes really altered the picture, so the later match with the working copy
    // shows a real reset.
    ASSERT_NE(shown(), working().convertToFormat(shown().format()));

    click(Form900->BitBtn5);
    EXPECT_EQ(shown(), working().convertToFormat(shown().format()));
    for (const auto &s : masterdata::kEffectScrollBars) {
      EXPECT_EQ(Form900->ScrollBars[s.number - 1]->value(), s.def) << s.number;
      EXPECT_EQ(Form900->ValueLabels[s.number - 1]->text(), QStringLiteral("[%1]").arg(s.def)) << s.number;
    }
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
        EXPECT_EQ(Form900->StringGrid1->item(r, c)->text(), r == 1 && c == 1 ? "1" : "0") << r << c;
    EXPECT_EQ(Form900->Edit1->text(), "1");
    EXPECT_EQ(Form900->ComboBox1->currentText(), "Left");
    EXPECT_EQ(Form900->ComboBox2->currentText(), "gsRoundRect");
    EXPECT_EQ(Form900->ComboBox3->currentText(), "gsRoundRect");
    EXPECT_EQ(Form900->ComboBox4->currentText(), "ftAsphalt");
    EXPECT_TRUE(Form900->EmbossKinds[0]->isChecked());
    EXPECT_TRUE(Form900->FrameKinds[0]->isChecked());
    EXPECT_FALSE(Form900->CheckBox1->isChecked());
    EXPECT_TRUE(Form900->CheckBox2->isChecked());
    EXPECT_FALSE(Form900->CheckBox3->isChecked());
    EXPECT_FALSE(Form900->CheckBox4->isChecked());
    EXPECT_FALSE(Form900->CheckBox5->isChecked());
    // Every one of the seven colour boxes returns to its table default; box 0's default is (0,
    // 128, 192).
    for (int i = 0; i < 7; ++i) EXPECT_EQ(Form900->boxColor(i), masterdata::kEffectColorBoxes[i].def) << i;
    EXPECT_EQ(Form900->boxColor(0), artimg::rgbColor(0, 128, 192));
  });
}

// The weights go column by column; a divisor of "0" becomes "1".
TEST_F(ScannerWindow, CustomFilterTakesColumnsAndADivisorOfZeroShowsOne) {
  whileShowing(Form900, [&] {
    scan();
    // The cell in row 0, column 1 lands at weights index column * 3 + row = 1 * 3 + 0 = 3, and the
    // centre is set to 0, so only weights[3] is 2.
    QTableWidget *grid = Form900->StringGrid1;
    grid->item(1, 1)->setText(QStringLiteral("0"));
    grid->item(0, 1)->setText(QStringLiteral("2"));  // first row, second column
    Form900->Edit1->clear();
    typeInto(Form900->Edit1, QStringLiteral("0"));
    click(Form900->ApplyButton);
    // A divisor typed as 0 is replaced by 1 in the field, and the filter then runs with 1 and no
    // message.
    EXPECT_EQ(Form900->Edit1->text(), "1");
    const int weights[9] = {0, 0, 0, 2, 0, 0, 0, 0, 0};
    EXPECT_EQ(shown(), reference(working(), [&](TArtImg &a) { a.ai_CustomFilter(weights, 1); }));
    EXPECT_EQ(messages.count(), 0u);
  });
}

TEST_F(ScannerWindow, ARefusedCellOrDivisorChangesNothing) {
  const struct {
    int row, column;  // -1: the divisor
    const char *text;
  } cases[] = {{0, 0, ""}, {1, 1, "1,5"}, {2, 0, "x"}, {0, 2, "2147483648"}, {-1, -1, ""}, {-1, -1, "1.0"}};
  whileShowing(Form900, [&] {
    scan();
    click(Form900->CommonEffects[3]);  // "Invert"
    const QImage inverted = shown();
    for (const auto &c : cases) {
      SCOPED_TRACE(testing::Message() << c.row << "," << c.column << " \"" << c.text << '"');
      messages.clear();
      // Each case first resets with BitBtn5 and inverts again, so the refused value from the
      // previous case is gone and the expected picture is always the inverted one.
      click(Form900->BitBtn5);
      click(Form900->CommonEffects[3]);
      if (c.row < 0) {
        Form900->Edit1->clear();
        typeInto(Form900->Edit1, QString::fromLatin1(c.text));
      } else {
        Form900->StringGrid1->item(c.row, c.column)->setText(QString::fromLatin1(c.text));
      }
      click(Form900->ApplyButton);
      ASSERT_EQ(messages.count(), 1u);
      // Each refusal gives exactly one plain message and leaves the inverted picture unchanged.
      EXPECT_EQ(messages.last().kind, forms::MessageKind::Plain);
      EXPECT_EQ(messages.last().text, "Please use only integers!");
      EXPECT_EQ(shown(), inverted);
    }
  });
}

TEST_F(ScannerWindow, EmbossAndFrameKindsEnableTheirControls) {
  whileShowing(Form900, [&] {
    scan();
    const struct {
      int kind;
      bool roughness, precision, isColor, isRusty;
    } emboss[] = {
        {1, true, false, false, true}, {2, false, true, true, false}, {0, false, false, true, false}};
    for (const auto &e : emboss) {
      SCOPED_TRACE(e.kind);
      click(Form900->EmbossKinds[e.kind]);
      EXPECT_EQ(Form900->ScrollBars[9]->isEnabled(), e.roughness);
      EXPECT_EQ(Form900->ScrollBars[10]->isEnabled(), e.precision);
      EXPECT_EQ(Form900->CheckBox1->isEnabled(), e.isColor);
      EXPECT_EQ(Form900->CheckBox2->isEnabled(), e.isRusty);
      EXPECT_EQ(Form900->ValueLabels[8]->text(), "[1]");
      EXPECT_EQ(Form900->ValueLabels[9]->text(), "[50]");
    }
    // Ending on kind 0 with default settings gives an emboss of 1 toward aiLeft without colour.
    EXPECT_EQ(shown(), reference(working(), [](TArtImg &a) { a.ai_Emboss(1, aiLeft, false); }));

    const struct {
      int kind;
      bool type, source, destination, feathering;
    } frames[] = {{1, false, true, true, true},
                  {2, true, false, false, true},
                  {3, false, false, false, true},
                  {0, false, true, false, false}};
    for (const auto &f : frames) {
      SCOPED_TRACE(f.kind);
      click(Form900->FrameKinds[f.kind]);
      EXPECT_EQ(Form900->ComboBox4->isEnabled(), f.type);
      EXPECT_EQ(Form900->ColorBoxes[5]->isEnabled(), f.source);
      EXPECT_EQ(Form900->ColorBoxes[6]->isEnabled(), f.destination);
      EXPECT_EQ(Form900->CheckBox5->isEnabled(), f.feathering);
      EXPECT_TRUE(Form900->ComboBox3->isEnabled());
    }
    EXPECT_EQ(shown(), reference(working(), [](TArtImg &a) {
                a.ai_AddSimpleFrame(20, 50, artimg::kBlack, gsRoundRect);
              }));
    EXPECT_EQ(Form900->ValueLabels[26]->text(), "[20]");
  });
}

TEST_F(ScannerWindow, TheListsHoldTheirItemsInOrder) {
  Form900->ensureBuilt();
  // ComboBox2's 17 items match gradShapeOfIndex's valid range 0 to 16, and ComboBox4's 15 items
  // match frameTypeOfIndex's range 0 to 14.
  ASSERT_EQ(Form900->ComboBox1->count(), 8);
  EXPECT_EQ(Form900->ComboBox1->itemText(7), "ownRight");
  ASSERT_EQ(Form900->ComboBox2->count(), 17);
  EXPECT_EQ(Form900->ComboBox2->itemText(16), "gsRadDownRight");
  ASSERT_EQ(Form900->ComboBox4->count(), 15);
  EXPECT_EQ(Form900->ComboBox4->itemText(0), "ftForest");
  EXPECT_EQ(Form900->ComboBox4->itemText(14), "ftRock");
  EXPECT_EQ(Form900->Image2->picture().size(), QSize(64, 64));
}

// A colour box opens the dialog preset with its colour; the effect follows, whether the
// dialog is confirmed or cancelled.
TEST_F(ScannerWindow, ColourBoxesChooseThroughTheDialogAndApply) {
  whileShowing(Form900, [&] {
    scan();
    colors.choose(QColor(200, 10, 20));
    // The confirmed colour goes into the box and the interlace effect is applied with it at once.
    click(Form900->ColorBoxes[4]);  // interlace "Spurce Color"
    const TColor red = artimg::rgbColor(200, 10, 20);
    EXPECT_EQ(Form900->boxColor(4), red);
    EXPECT_EQ(shown(), reference(working(), [&](TArtImg &a) { a.ai_Interlaced(red, 1, 1, 50); }));
    click(Form900->CommonEffects[3]);
    colors.cancel();
    // Cancelling keeps the box's colour but still applies its effect again, so the Invert applied
    // before it disappears.
    click(Form900->ColorBoxes[4]);
    EXPECT_EQ(Form900->boxColor(4), red);
    EXPECT_EQ(shown(), reference(working(), [&](TArtImg &a) { a.ai_Interlaced(red, 1, 1, 50); }));
    colors.cancel();
    click(Form900->ColorBoxes[0]);  // brush colour
    // Each dialog is preset with its box's current colour: first box 4's default black, then box
    // 4's red, then box 0's default (0, 128, 192).
    ASSERT_EQ(colors.presets.size(), 3u);
    EXPECT_EQ(colors.presets[0], QColor(Qt::black));
    EXPECT_EQ(colors.presets[1], QColor(200, 10, 20));
    EXPECT_EQ(colors.presets[2], QColor(0, 128, 192));
  });
}

// ---- how the window looks ------------------------------------------------------------------

// Every caption and button gets the room its text needs. With TARKOLIN_SHOT_DIR set, the
// window is saved there with the effect panel at its top and at its bottom.
TEST_F(ScannerWindow, NoCaptionOrButtonIsClipped) {
  // When the variable is empty, no picture is saved and the test only checks sizes.
  const QString shots = qEnvironmentVariable("TARKOLIN_SHOT_DIR");
  fake->image = pattern(QSize(420, 380));
  whileShowing(Form900, [&] {
    ASSERT_TRUE(listed());
    if (!shots.isEmpty()) Form900->grab().save(QDir(shots).filePath(QStringLiteral("Form900-ready.png")));
    scan();
    click(Form900->FrameKinds[1]);
    QApplication::processEvents();
    // The window keeps a fixed size of 707x440 even with a 420x380 scan and the frame controls
    // shown.
    EXPECT_EQ(Form900->size(), QSize(707, 440));
    // The top row lies within the window, the source list as wide as the scanners' names
    // and clear of "Beolvas".
    EXPECT_GE(Form900->ComboBox5->width(), Form900->ComboBox5->sizeHint().width());
    EXPECT_LE(Form900->ComboBox5->geometry().right(), Form900->BitBtn1->geometry().left());
    EXPECT_LE(Form900->BitBtn4->geometry().right(), Form900->width());
    const auto check = [] {
      for (QWidget *w : Form900->findChildren<QWidget *>()) {
        // Only visible labels and buttons are checked, and the picture widget is skipped.
        if (!w->isVisible() || !(qobject_cast<QLabel *>(w) || qobject_cast<QAbstractButton *>(w))) continue;
        if (w == Form900->ArtImg1.get()) continue;
        // The top row's buttons are as wide as their captions, narrower than the style's usual.
        if (auto *b = qobject_cast<QPushButton *>(w); b && b->parentWidget() == Form900) {
          // A top-row push button needs its text width plus 8 pixels, and at least its minimum
          // hint height.
          EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text()) + 8)
              << b->objectName().toStdString();
          EXPECT_GE(b->height(), b->minimumSizeHint().height()) << b->objectName().toStdString();
          continue;
        }
        EXPECT_GE(w->width(), w->minimumSizeHint().width()) << w->objectName().toStdString();
        EXPECT_GE(w->height(), w->minimumSizeHint().height()) << w->objectName().toStdString();
      }
    };
    check();
    if (!shots.isEmpty()) Form900->grab().save(QDir(shots).filePath(QStringLiteral("Form900.png")));
    QScrollBar *panelBar = Form900->ScrollBox1->verticalScrollBar();
    // The panel is checked again at half its scroll range and at the end of it, because the
    // controls further down only become visible there.
    for (int at : {panelBar->maximum() / 2, panelBar->maximum()}) {
      panelBar->setValue(at);
      QApplication::processEvents();
      check();
      if (!shots.isEmpty())
        Form900->grab().save(QDir(shots).filePath(QStringLiteral("Form900-panel-%1.png").arg(at)));
    }
  });
}

// A caption beside its field leaves a gap between its painted text and the field's edge.
TEST_F(ScannerWindow, EveryCaptionStandsClearOfTheFieldBesideIt) {
  whileShowing(Form900, [&] {
    QApplication::processEvents();
    int beside = 0;
    for (QLabel *caption : Form900->findChildren<QLabel *>()) {
      QWidget *field = caption->buddy();
      if (!field || !caption->isVisible() || !field->isVisible()) continue;
      // The caption's painted text runs from the left of its contents over the text's advance
      // width, not over the whole label.
      const QRect text = QRect(
          caption->mapTo(Form900, caption->contentsRect().topLeft()),
          QSize(caption->fontMetrics().horizontalAdvance(caption->text()), caption->contentsRect().height()));
      const QRect edge(field->mapTo(Form900, QPoint(0, 0)), field->size());
      // Only a field to the right on the caption's line.
      if (edge.left() < text.left() || edge.top() > text.bottom() || edge.bottom() < text.top()) continue;
      ++beside;
      EXPECT_GE(edge.left() - text.right(), 4) << caption->text().toStdString();
    }
    // At least one caption must have been checked, or the loop would pass without testing
    // anything.
    EXPECT_GT(beside, 0);
  });
}

// ---- storing into the slot --------------------------------------------------------------

// Opens the scanner from the slot's menu, scans, optionally applies an effect, stores, and
// closes the scanner; the slot's window stays open.
void scanIntoSlot(masterdata::PictureSlot &slot, const std::function<void()> &scan, bool invert = true) {
  bool stored = false;
  // Queued before the trigger so that it runs while the scanner window is open; stored proves that
  // it ran before the trigger returned.
  QTimer::singleShot(0, Form900, [&] {
    scan();
    if (invert) click(Form900->CommonEffects[3]);
    click(Form900->BitBtn2);
    EXPECT_TRUE(Form900->isVisible());  // "Tárol" leaves the scanner open
    stored = true;
    click(Form900->BitBtn4);
  });
  // The slot's scan menu item must be enabled before it is triggered.
  ASSERT_TRUE(slot.scanItem()->isEnabled());
  slot.scanItem()->trigger();
  EXPECT_TRUE(stored);
}

TEST_F(ScannerWindow, StoreFromTheHabitatModifyWindowEditsTheRecordWhateverVImagen) {
  addHabitat(QStringLiteral("Balaton"), QString(), pattern(QSize(30, 30)));
  // A v_imagen of 2 must neither stop storing into the modify window nor be changed by it.
  Form900->v_imagen = 2;
  QImage scanned;
  whileShowing(Form4, [&] {
    scanIntoSlot(*Form4->PictureSlot1, [&] {
      scan();
      // Taken right after the scan, before scanIntoSlot inverts, so that it equals the picture
      // that gets stored.
      scanned = reference(working(), [](TArtImg &a) { a.ai_Invert(); });
    });
    // Storing puts the habitats data set into Edit, and the change reaches the stored photo only
    // through post.
    EXPECT_EQ(habitats().state(), storage::DataSetState::Edit);
    EXPECT_EQ(Form4->DBImage1->picture().size(), QSize(200, 150));
    habitats().post();
  });
  EXPECT_EQ(Form900->v_imagen, 2);
  const QImage photo = stored(QStringLiteral("Balaton")).photo;
  ASSERT_EQ(photo.size(), QSize(200, 150));
  // Both sides are compared as RGB32, so only the pixels have to match.
  EXPECT_EQ(photo.convertToFormat(QImage::Format_RGB32), scanned.convertToFormat(QImage::Format_RGB32));
}

TEST_F(ScannerWindow, StoreFromTheHabitatAddWindowFillsItsSlot) {
  whileShowing(Form3, [&] {
    scanIntoSlot(
        *Form3->PictureSlot1, [&] { scan(); }, false);
    EXPECT_EQ(Form3->DBImage1->picture().size(), QSize(200, 150));
  });
}

// A bound slot on an empty table: the table's message, and the scanner never opens.
TEST_F(ScannerWindow, AnEmptyTableRefusesBeforeTheScannerOpens) {
  bool opened = false;
  whileShowing(Form4, [&] {
    // This would close the scanner if it opened; opened records whether it was ever visible.
    QTimer::singleShot(0, Form900, [&] {
      opened = Form900->isVisible();
      if (opened) Form900->close();
    });
    Form4->PictureSlot1->scanItem()->trigger();
    // The short wait gives the queued check a chance to run before the window closes.
    QTest::qWait(10);
  });
  EXPECT_FALSE(opened);
  ASSERT_EQ(messages.count(), 1u);
  // The message is the habitat table's own empty-table message, and no record is added.
  EXPECT_EQ(messages.last().text, masterdata::habitatTable().emptyMessage);
  EXPECT_EQ(habitats().recordCount(), 0);
}

// ---- through SANE ---------------------------------------------------------------------------

// Answers the scan options dialog with its scan button when it shows.
void confirmOptionsDialog() {
  auto *timer = new QTimer;
  // The counter is shared, so the copies of the lambda keep one count; after 1000 tries of 10 ms
  // (about 10 s) the timer stops even if no dialog appeared.
  auto tries = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, tries] {
    auto *d = qobject_cast<scanner::ScanOptionsDialog *>(QApplication::activeModalWidget());
    if (d || ++*tries > 1000) {
      timer->stop();
      // The timer has no parent, so it deletes itself once it stops.
      timer->deleteLater();
    }
    if (d) click(d->findChild<QPushButton *>(QStringLiteral("scanButton")));
  });
  timer->start(10);
}

class ScannerOnSane : public HabitatWindows {
 protected:
  void SetUp() override {
    // The test backend with the project's configuration: its devices are listed, nothing is
    // probed on the network.
    qputenv("SANE_CONFIG_DIR", TARKOLIN_SANE_TEST_CONFIG_DIR);
    HabitatWindows::SetUp();
    // No factory is installed here, so the window uses a real SANE scanner rather than the fake.
    Form900 = new TForm900;
  }
  void TearDown() override {
    delete Form900;
    Form900 = nullptr;
    HabitatWindows::TearDown();
  }
};

TEST_F(ScannerOnSane, AScanThroughTheTestBackendIsStoredInAHabitat) {
  whileShowing(Form3, [&] {
    typeInto(Form3->Edit1, QStringLiteral("Tisza"));
    bool scanned = false;
    QTimer::singleShot(0, Form900, [&] {
      // Listing real devices may be slower, so both waits allow 10 seconds.
      ASSERT_TRUE(waitFor([] { return Form900->BitBtn1->isEnabled(); }, 10000));
      ASSERT_GE(Form900->ComboBox5->count(), 1);
      choose(Form900->ComboBox5, Form900->ComboBox5->itemText(0));
      // The first listed source must be the test device test:0.
      EXPECT_TRUE(Form900->ComboBox5->currentText().contains(QStringLiteral("test:0")));
      // Started before the click, because the options dialog is modal and would otherwise block
      // the scan.
      confirmOptionsDialog();
      click(Form900->BitBtn1);
      ASSERT_TRUE(waitFor([] { return Form900->BitBtn2->isEnabled(); }, 10000)) << messages.shown.size();
      click(Form900->BitBtn2);
      scanned = true;
      click(Form900->BitBtn4);
    });
    Form3->PictureSlot1->scanItem()->trigger();
    ASSERT_TRUE(scanned);
    // 80 x 100 mm at 50 dpi, solid black, as the configuration sets the test device.
    EXPECT_EQ(Form3->DBImage1->picture().size(), QSize(157, 196));
    click(Form3->BitBtn2);
  });
  EXPECT_EQ(messages.count(), 0u);
  const QImage photo = stored(QStringLiteral("Tisza")).photo;
  ASSERT_EQ(photo.size(), QSize(157, 196));
  // The pixel at (80, 100) lies inside the 157x196 picture and must be pure black.
  EXPECT_EQ(qGray(photo.pixel(80, 100)), 0);
}

}  // namespace
