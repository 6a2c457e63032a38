// The transition control: properties, placement of the picture, painting, and the order of its
// events under the manual, the message-loop and the threaded drivers.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPainter>
#include <QTest>
#include <QThread>

#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/forms/messages.h"
#include "platform/shell/seams.h"
#include "qstring_print.h"
#include "slideshow/fx/transition_fx.h"
#include "slideshow/view/transition_view.h"
#include "slideshow/view/veltrin_seams.h"
#include "veltrin_doubles.h"

namespace {

// Builds an opaque RGB32 picture of one colour; the tests use it both as the picture to show and
// as the background.
QImage solid(int w, int h, QColor c) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(c);
  return img;
}

// Masks off the alpha byte, so a sample from an RGB32 image such as 0xFFFF0000 compares equal to
// Rgb(Qt::red), which is 0xFF0000.
QRgb pixel(const QImage &img, int x, int y) {
  return img.pixel(x, y) & 0xFFFFFF;
}
// Same masking for a colour, so expectations and samples are compared on red, green and blue
// alone.
QRgb Rgb(QColor c) {
  return c.rgb() & 0xFFFFFF;
}

// Records the control's events, with the thread each came on.
class EventLog {
 public:
  // Takes the constructing thread as the window thread and overwrites all seven event handlers, so
  // a test that wants its own handler must assign it after building the log. OnChange is left
  // alone.
  explicit EventLog(TCustomTransitionView &v) : gui_(QThread::currentThread()) {
    v.OnStart = [this](TCustomTransitionView *, const QImage &, QImage &) { add("start"); };
    v.OnProgress = [this](TCustomTransitionView *s) { add("progress", s->Progress()); };
    v.OnComplete = [this](TCustomTransitionView *) { add("complete"); };
    v.OnStop = [this](TCustomTransitionView *) { add("stop"); };
    v.OnBeforeNewFrame = [this](TCustomTransitionView *, const QImage &, QImage &) { add("before"); };
    v.OnAfterNewFrame = [this](TCustomTransitionView *, const QImage &, QImage &) { add("after"); };
    v.OnCustomDraw = [this](TCustomTransitionView *, const QImage &, QImage &) { add("custom"); };
  }
  // Locks because threaded runs call handlers from the timer thread. A progress value is kept only
  // when one is passed (the default -1 is skipped), and every name also lands in onGui_ or offGui_
  // by the calling thread.
  void add(const std::string &name, int progress = -1) {
    std::lock_guard lock(m_);
    names_.push_back(name);
    if (progress >= 0) progress_.push_back(progress);
    (QThread::currentThread() == gui_ ? onGui_ : offGui_).push_back(name);
  }
  // Each reader returns a copy taken under the lock, so a test can inspect the log while a timer
  // thread still appends to it.
  std::vector<std::string> names() const {
    std::lock_guard lock(m_);
    return names_;
  }
  std::vector<int> progress() const {
    std::lock_guard lock(m_);
    return progress_;
  }
  std::vector<std::string> onGui() const {
    std::lock_guard lock(m_);
    return onGui_;
  }
  std::vector<std::string> offGui() const {
    std::lock_guard lock(m_);
    return offGui_;
  }
  // Searches a copy from names(), so the lock is held only for the copy.
  bool has(const std::string &name) const {
    const auto n = names();
    return std::find(n.begin(), n.end(), name) != n.end();
  }
  // Empties all four lists together, so a later phase of a test sees only its own events.
  void clear() {
    std::lock_guard lock(m_);
    names_.clear();
    progress_.clear();
    onGui_.clear();
    offGui_.clear();
  }

 private:
  // The thread that built the log; events from any other thread count as off the window thread.
  QThread *gui_;
  // Mutable so the const readers can lock it.
  mutable std::mutex m_;
  std::vector<std::string> names_, onGui_, offGui_;
  std::vector<int> progress_;
};

using Names = std::vector<std::string>;

}  // namespace

TEST(TransitionViewProperties, DefaultsAreThoseOfANewControl) {
  TTransitionView v;
  EXPECT_EQ(v.BgMode(), bmTiled);
  EXPECT_FALSE(v.Center());
  EXPECT_FALSE(v.Stretch());
  EXPECT_FALSE(v.Proportional());
  EXPECT_EQ(v.FrameWidth(), 0);
  EXPECT_EQ(v.Style(), 51);
  EXPECT_EQ(v.StyleName(), "Appear and Contract to middle");
  EXPECT_EQ(v.Step(), 4);
  EXPECT_EQ(v.Delay(), 40);
  EXPECT_FALSE(v.ExactTiming());
  EXPECT_FALSE(v.Reverse());
  EXPECT_FALSE(v.Manual());
  EXPECT_TRUE(v.Threaded());
  EXPECT_TRUE(v.OverDraw());
  EXPECT_FALSE(v.Busy());
  EXPECT_TRUE(v.Empty());
  EXPECT_EQ(v.Progress(), 0);
  EXPECT_EQ(v.size(), QSize(100, 100));
}

// Writes below 1 read back as 1 and writes above 100 read back as 100; values in between are kept
// unchanged.
TEST(TransitionViewProperties, StepIsKeptWithinOneToHundred) {
  const struct {
    int written, read;
  } cases[] = {{0, 1}, {-5, 1}, {1, 1}, {37, 37}, {100, 100}, {101, 100}, {250, 100}};
  for (const auto &c : cases) {
    TTransitionView v;
    v.setStep(c.written);
    EXPECT_EQ(v.Step(), c.read) << "written " << c.written;
  }
}

// 176 is the highest accepted style; a larger write leaves the previous style in place. Style 0 is
// accepted and is named "Custom".
TEST(TransitionViewProperties, StyleAbove176IsIgnored) {
  TTransitionView v;
  v.SetStyle(176);
  EXPECT_EQ(v.Style(), 176);
  v.SetStyle(177);
  EXPECT_EQ(v.Style(), 176);
  v.SetStyle(255);
  EXPECT_EQ(v.Style(), 176);
  v.SetStyle(0);
  EXPECT_EQ(v.Style(), 0);
  EXPECT_EQ(v.StyleName(), "Custom");
}

// Matching ignores case, and a name that occurs twice resolves to its lower style number. Each
// case starts from style 100 so a successful lookup always shows a change.
TEST(TransitionViewProperties, StyleNameFindsTheFirstStyleOfThatNameInAnyCase) {
  const struct {
    const char *name;
    int style;
  } cases[] = {
      {"expand FROM right", 1},
      {"Expand from bottom", 18},  // occurs again as style 33
      {"Expand in from top", 25},  // occurs again as style 34
      {"custom", 0},
      {"Slide out from top", 176},
  };
  for (const auto &c : cases) {
    TTransitionView v;
    v.SetStyle(100);
    v.setStyleName(c.name);
    EXPECT_EQ(v.Style(), c.style) << c.name;
  }
  // An unknown name leaves the style as it was (7).
  TTransitionView v;
  v.SetStyle(7);
  v.setStyleName("No such style");
  EXPECT_EQ(v.Style(), 7);
  // With one entry kept in front and 177 in all, 176 names are appended. The check at indices 18
  // and 33 matches the pair of styles the cases above mark as sharing a name.
  QStringList names{"kept"};
  TCustomTransitionView::GetStyleNames(names);
  ASSERT_EQ(names.size(), 177);  // appended, the list is not cleared
  EXPECT_EQ(names[0], "kept");
  EXPECT_EQ(names[18], names[33]);
}

// Where the picture goes: own size, shrunk or enlarged with its proportions, stretched; centred
// (the offset may be negative) or at the top left inside the frame.
TEST(TransitionViewLayout, ComputeDisplayRect) {
  // Control is 200 by 100, so a frame of 1 leaves 198 by 98 at (1,1). Worked example: a 400 by 100
  // picture scales by 198/400 to 198 by 50, which centres at y=(100-50)/2=25. Likewise 300 wide
  // centres at 1+(198-300)/2=-50.
  const struct {
    const char *what;
    QSize pic;
    int frame;
    bool center, stretch, proportional;
    QRect expected;
  } cases[] = {
      {"own size, centred", {50, 20}, 1, true, false, false, {75, 40, 50, 20}},
      {"own size, top left", {50, 20}, 1, false, false, false, {1, 1, 50, 20}},
      {"proportional shrinks a wide picture", {400, 100}, 1, true, false, true, {1, 25, 198, 50}},
      {"proportional shrinks a tall picture", {100, 400}, 0, true, false, true, {87, 0, 25, 100}},
      {"proportional never enlarges", {50, 20}, 1, true, false, true, {75, 40, 50, 20}},
      {"proportional with stretch enlarges", {50, 20}, 1, true, true, true, {1, 10, 198, 79}},
      {"stretch alone fills", {50, 20}, 1, true, true, false, {1, 1, 198, 98}},
      {"too large, centred, negative offset", {300, 150}, 1, true, false, false, {-50, -25, 300, 150}},
  };
  // The display rectangle is computed by Execute, so each case starts a manual run and stops it.
  // PicRect stays the picture's own rectangle at the origin whatever the scaling.
  for (const auto &c : cases) {
    TTransitionView v;
    v.resize(200, 100);
    v.setFrameWidth(c.frame);
    v.setCenter(c.center);
    v.setStretch(c.stretch);
    v.setProportional(c.proportional);
    v.setManual(true);
    v.setPicture(solid(c.pic.width(), c.pic.height(), Qt::white));
    v.Execute();
    EXPECT_EQ(v.DisplayRect(), c.expected) << c.what;
    EXPECT_EQ(v.PicRect(), QRect(QPoint(0, 0), c.pic)) << c.what;
    v.Stop();
  }
}

// Centred 20 by 10 in 100 by 100 gives (40,45). After resizing to 60 by 30, it gives ((60-20)/2,
// (30-10)/2) = (20,10).
TEST(TransitionViewLayout, ResizingRecentresThePicture) {
  TTransitionView v;
  v.resize(100, 100);
  v.setCenter(true);
  v.setManual(true);
  v.setPicture(solid(20, 10, Qt::white));
  v.show();  // a hidden widget gets its resize event only when shown
  v.Execute();
  EXPECT_EQ(v.DisplayRect(), QRect(40, 45, 20, 10));
  v.resize(60, 30);
  EXPECT_EQ(v.DisplayRect(), QRect(20, 10, 20, 10));
  v.Stop();
}

// Background is red in columns 0..49 and green in 50..99, tiled from the top left. The first frame
// is cut from the background under the picture's place.
TEST(TransitionViewLayout, ResizingRendersTheBackgroundUnderTheNewPlaceAgain) {
  QImage halves = solid(100, 100, Qt::red);
  QPainter(&halves).fillRect(50, 0, 50, 100, Qt::green);
  TTransitionView v;
  v.resize(100, 100);
  v.setCenter(true);
  v.setBgPicture(halves);
  v.setManual(true);
  v.setPicture(solid(20, 10, Qt::white));
  v.show();
  v.Execute();  // from the background: columns 40..59 of the tiled picture
  QImage frame = v.displayImage();
  EXPECT_EQ(pixel(frame, 0, 0), Rgb(Qt::red));
  EXPECT_EQ(pixel(frame, 19, 0), Rgb(Qt::green));
  // At 60 by 30 the picture sits at x 20..39, all in the red half, so the frame's column 19 comes
  // from background column 39.
  v.resize(60, 30);  // now over columns 20..39: all red
  frame = v.displayImage();
  EXPECT_EQ(pixel(frame, 19, 0), Rgb(Qt::red));
  v.Stop();
}

// Each setPicture raises OnChange once. AutoSize adds the frame on both sides: 30+2*2=34 and
// 20+2*2=24.
TEST(TransitionViewProperties, PictureChangesAreAnnouncedAndAutoSizeFitsThePicture) {
  TTransitionView v;
  int changes = 0;
  v.OnChange = [&](TCustomTransitionView *) { ++changes; };
  v.setFrameWidth(2);
  v.setAutoSize(true);
  v.setPicture(solid(30, 20, Qt::white));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(v.size(), QSize(34, 24));
  v.setAlign(alClient);  // filling its parent, the control keeps its size
  v.setPicture(solid(50, 50, Qt::white));
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(v.size(), QSize(34, 24));
}

// Tile is green with one red pixel at its corner, so tiled red appears at every multiple of 10 in
// both axes. In centred mode the 10 by 10 tile in 60 by 40 covers (25,15)..(34,24), with the
// colour around it.
TEST(TransitionViewPainting, BackgroundModes) {
  QImage tile = solid(10, 10, Qt::green);
  tile.setPixel(0, 0, qRgb(255, 0, 0));
  QImage halves = solid(2, 1, Qt::green);
  halves.setPixel(0, 0, qRgb(255, 0, 0));

  TTransitionView v;
  v.resize(60, 40);
  v.setColor(Qt::blue);
  QImage shot = v.grab().toImage();
  EXPECT_EQ(pixel(shot, 30, 20), Rgb(Qt::blue)) << "no background picture: the colour";

  v.setBgPicture(tile);  // tiled by default, counted from the top left corner
  shot = v.grab().toImage();
  EXPECT_EQ(pixel(shot, 0, 0), Rgb(Qt::red));
  EXPECT_EQ(pixel(shot, 20, 30), Rgb(Qt::red));
  EXPECT_EQ(pixel(shot, 21, 30), Rgb(Qt::green));

  v.setBgMode(bmCentered);
  shot = v.grab().toImage();
  EXPECT_EQ(pixel(shot, 25, 15), Rgb(Qt::red));
  EXPECT_EQ(pixel(shot, 34, 24), Rgb(Qt::green));
  EXPECT_EQ(pixel(shot, 24, 15), Rgb(Qt::blue));
  EXPECT_EQ(pixel(shot, 35, 24), Rgb(Qt::blue));

  // Stretched, the 2 by 1 halves picture covers the 60 columns as a red left half and a green
  // right half.
  v.setBgPicture(halves);
  v.setBgMode(bmStretched);
  shot = v.grab().toImage();
  EXPECT_EQ(pixel(shot, 5, 20), Rgb(Qt::red));
  EXPECT_EQ(pixel(shot, 55, 20), Rgb(Qt::green));

  v.setBgMode(bmNone);
  shot = v.grab().toImage();
  EXPECT_EQ(pixel(shot, 5, 20), Rgb(Qt::blue));
}

// Picture 20 by 10 centred in 60 by 40 lands at (20,15). The 2-pixel red frame lies outside it:
// columns 18..19 and 40..41, rows 13..14 and 25..26. Progress 100 before Stop makes the whole new
// picture show.
TEST(TransitionViewPainting, FrameLineSurroundsThePicture) {
  TTransitionView v;
  v.resize(60, 40);
  v.setColor(Qt::black);
  v.setCenter(true);
  v.setFrameWidth(2);
  v.setFrameColor(Qt::red);
  v.setManual(true);
  v.setPicture(solid(20, 10, Qt::white));
  v.Execute();
  v.setProgress(100);
  v.Stop();
  ASSERT_EQ(v.DisplayRect(), QRect(20, 15, 20, 10));
  const QImage shot = v.grab().toImage();
  EXPECT_EQ(pixel(shot, 20, 15), Rgb(Qt::white));
  EXPECT_EQ(pixel(shot, 39, 24), Rgb(Qt::white));
  for (QPoint p :
       {QPoint(19, 15), QPoint(18, 13), QPoint(40, 24), QPoint(41, 26), QPoint(30, 14), QPoint(30, 26)})
    EXPECT_EQ(pixel(shot, p.x(), p.y()), Rgb(Qt::red)) << p.x() << "," << p.y();
  // One pixel past the frame on each side shows the control's black colour.
  for (QPoint p : {QPoint(17, 15), QPoint(42, 24), QPoint(30, 12), QPoint(30, 27)})
    EXPECT_EQ(pixel(shot, p.x(), p.y()), Rgb(Qt::black)) << p.x() << "," << p.y();

  // Clear drops the displayed image and its rectangle, leaving only the colour when painted.
  v.Clear();
  EXPECT_TRUE(v.displayImage().isNull());
  EXPECT_EQ(v.DisplayRect(), QRect());
  EXPECT_EQ(pixel(v.grab().toImage(), 30, 20), Rgb(Qt::black));
}

// Writing progress while idle is ignored and reads back 0. With style 0 the custom draw comes
// between the before and after events.
TEST(TransitionViewManual, EventsComeInOrderAsTheApplicationWritesProgress) {
  TTransitionView v;
  EventLog log(v);
  v.setProgress(40);  // idle: nothing happens
  EXPECT_EQ(v.Progress(), 0);

  v.setManual(true);
  v.SetStyle(0);
  v.setPicture(solid(20, 10, Qt::white));
  v.Execute();
  EXPECT_EQ(log.names(), Names{"start"});
  EXPECT_TRUE(v.Busy());
  EXPECT_EQ(v.Progress(), 0);

  log.clear();
  v.setProgress(50);
  EXPECT_EQ(log.names(), (Names{"before", "custom", "after", "progress"}));
  log.clear();
  v.setProgress(50);  // unchanged
  EXPECT_TRUE(log.names().empty());
  // Written values are clamped to 100, and at 100 the frame is the new picture without custom
  // drawing. Reaching 100 does not complete a manual run.
  v.setProgress(150);  // counts as 100: the whole new picture, no custom drawing
  EXPECT_EQ(log.names(), (Names{"before", "after", "progress"}));
  EXPECT_EQ(v.Progress(), 100);
  EXPECT_TRUE(v.Busy()) << "a manual transition ends only by Stop or by leaving manual mode";

  log.clear();
  // Stop gives the stop event alone, with no complete, and keeps the new picture on show.
  v.Stop();
  EXPECT_EQ(log.names(), Names{"stop"});
  EXPECT_FALSE(v.Busy());
  EXPECT_EQ(pixel(v.displayImage(), 5, 5), Rgb(Qt::white));
}

// Execute without a picture does nothing. A second Execute while busy and a second Stop while idle
// fire nothing either.
TEST(TransitionViewManual, ExecuteWithoutAPictureOrWhileBusyDoesNothing) {
  TTransitionView v;
  EventLog log(v);
  v.setManual(true);
  v.Execute();
  EXPECT_FALSE(v.Busy());
  EXPECT_TRUE(log.names().empty());

  v.setPicture(solid(4, 4, Qt::white));
  v.Execute();
  v.Execute();
  EXPECT_EQ(log.names(), Names{"start"});
  v.Stop();
  v.Stop();
  EXPECT_EQ(log.names(), (Names{"start", "stop"}));
}

// Third argument of OnStart is the starting screen, copied here because the control keeps drawing
// into it.
TEST(TransitionViewManual, OldPictureIsTheFrameOnShowOnlyForTheSameSize) {
  TTransitionView v;
  v.setColor(Qt::blue);
  v.setManual(true);
  QImage startScreen;
  v.OnStart = [&](TCustomTransitionView *, const QImage &, QImage &screen) { startScreen = screen.copy(); };

  v.setPicture(solid(20, 10, Qt::white));
  v.Execute();
  EXPECT_EQ(pixel(startScreen, 0, 0), Rgb(Qt::blue)) << "first transition starts from the background";
  v.setProgress(100);
  v.Stop();

  v.setPicture(solid(20, 10, Qt::red));
  v.Execute();
  EXPECT_EQ(pixel(startScreen, 0, 0), Rgb(Qt::white)) << "same size: from the frame on show";
  v.setProgress(100);
  v.Stop();

  // A 30 by 10 picture differs in size from the 20 by 10 frame on show, so the start falls back to
  // the blue background.
  v.setPicture(solid(30, 10, Qt::green));
  v.Execute();
  EXPECT_EQ(pixel(startScreen, 0, 0), Rgb(Qt::blue)) << "other size: from the background";
  v.Stop();
}

// Writing the style mid-run recomposes the current frame at progress 50 with the new style.
// Returning to style 0 therefore calls the custom draw a second time.
TEST(TransitionViewManual, StyleWrittenDuringAManualTransitionComposesAgain) {
  TTransitionView v;
  v.setManual(true);
  v.SetStyle(0);
  int customDraws = 0;
  v.OnCustomDraw = [&](TCustomTransitionView *, const QImage &, QImage &) { ++customDraws; };
  v.setPicture(solid(40, 20, Qt::white));
  v.Execute();
  v.setProgress(50);
  EXPECT_EQ(customDraws, 1);
  if (!fx::isImplemented(1)) GTEST_SKIP() << "style 1 is not in this build";
  v.SetStyle(1);  // "Expand from right": the right half shows the new picture
  const QImage frame = v.displayImage();
  EXPECT_EQ(pixel(frame, 39, 10), Rgb(Qt::white));
  EXPECT_NE(pixel(frame, 0, 10), Rgb(Qt::white));
  v.SetStyle(0);
  EXPECT_EQ(customDraws, 2);
  v.Stop();
}

// Styles 150 to 152 turn one way or the other by the parity of the transition's seed, which
// the control draws from the program's generator at every transition.
TEST(TransitionViewManual, RotatingShapesTurnByASeedDrawnAtEveryTransition) {
  // Two pictures that differ everywhere, shown in turn.
  QImage pictures[2] = {QImage(120, 80, QImage::Format_RGB32), QImage(120, 80, QImage::Format_RGB32)};
  // The two pictures differ in every pixel; x*2 at most 238 and y*3 at most 237 keep each channel
  // within 0..255.
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 120; ++x) {
      pictures[0].setPixel(x, y, qRgb(x * 2, y * 3, 200));
      pictures[1].setPixel(x, y, qRgb(255 - x * 2, 10, y * 3));
    }
  // Seeds mix odd and even, with 7 twice in a row, so both a change and a repeat of direction are
  // checked.
  const std::uint32_t seeds[] = {4, 7, 7, 10, 3};
  // ScriptedRandom is installed as the program's generator for the whole test; each transition
  // gets one pushed value.
  veltrin::ScriptedRandom random;
  shell::ScopedRandom scoped(random);
  for (int style : {150, 151, 152}) {
    TTransitionView v;
    v.setColor(Qt::black);
    v.setManual(true);
    v.SetStyle(style);
    v.resize(120, 80);
    // Tracks the expected starting frame. It begins as the black background, then becomes each
    // previous picture, since all are the same size.
    QImage onShow = solid(120, 80, Qt::black);  // the first transition starts from the background
    int next = 0;
    for (std::uint32_t seed : seeds) {
      const QImage &picture = pictures[next];
      v.setPicture(picture);
      random.push(static_cast<int>(seed));
      v.Execute();
      // Execute must consume exactly the one pushed value; zero remaining proves a single draw.
      EXPECT_EQ(random.remaining(), 0u) << "one draw per transition";
      for (int p : {10, 20, 35, 70}) {
        v.setProgress(p);
        // Every frame must equal the reference composition from fx::frame for the same style,
        // start, picture, progress and seed.
        EXPECT_EQ(v.displayImage(), fx::frame(style, onShow, picture, p, seed))
            << "style " << style << ", seed " << seed << ", progress " << p;
      }
      // The other direction is a different frame, so the comparison above tells them apart.
      EXPECT_NE(fx::frame(style, onShow, picture, 20, seed), fx::frame(style, onShow, picture, 20, seed + 1));
      // Finishing at 100 before Stop leaves this picture on show as the start of the next
      // transition.
      v.setProgress(100);
      v.Stop();
      onShow = picture;
      next = 1 - next;
    }
  }
}

// The loop on the caller's thread, timed by the clock seam.
class TransitionViewLoop : public ::testing::Test {
 protected:
  // Members are built in order: the clock, then the scope that installs it, then the control. The
  // control is destroyed first, while the clock is still installed. Unthreaded, Execute runs the
  // whole transition before it returns, so the tests read results right after it.
  TransitionViewLoop() : scoped(clock) {
    clock.autoStep = 5;
    v.setThreaded(false);
    v.setDelay(10);
    v.setPicture(solid(20, 10, Qt::white));
  }
  veltrin::ManualClock clock;
  shell::ScopedClock scoped;
  TTransitionView v;
};

// Without exact timing, each frame adds the step whatever the clock says. 3, 6, up to 99 is 33
// frames, and the clamp to 100 makes the 34th.
TEST_F(TransitionViewLoop, WithoutExactTimingEveryFrameAdvancesOneStep) {
  v.setStep(3);
  EventLog log(v);
  v.Execute();
  std::vector<int> expected;
  for (int p = 3; p < 100; p += 3) expected.push_back(p);
  expected.push_back(100);
  EXPECT_EQ(log.progress(), expected);  // 3, 6, ..., 99, 100: 34 frames
  const Names names = log.names();
  EXPECT_EQ(names.front(), "start");
  EXPECT_EQ(Names(names.end() - 2, names.end()), (Names{"complete", "stop"}));
  EXPECT_FALSE(v.Busy());
  EXPECT_EQ(pixel(v.displayImage(), 10, 5), Rgb(Qt::white));
}

// Exact timing scales each step by the elapsed time over the delay. For example, 7 ms against 10
// ms with step 3 gives MulDiv(3,7,10), which is 2.
TEST_F(TransitionViewLoop, ExactTimingScalesTheStepToTheTimeThatPassed) {
  v.setStep(3);
  v.setExactTiming(true);
  std::vector<std::pair<std::uint32_t, int>> seen;  // tick of the step, progress reached
  std::uint32_t lastTick = 0;
  // Each read advances 7 ms and records the new tick in lastTick, so the progress handler knows
  // when its step was taken. Its scope replaces the fixture's clock for this test.
  struct TickingClock : shell::Clock {
    std::uint32_t *last = nullptr;
    mutable std::uint32_t t = 0;
    QDateTime now() const override { return {}; }
    std::int64_t msecsSinceStart() const override { return *last = t += 7; }
  } ticking;
  ticking.last = &lastTick;
  shell::ScopedClock useTicking(ticking);
  // Replaces any logging; only the tick and progress pairs are kept.
  v.OnProgress = [&](TCustomTransitionView *s) { seen.emplace_back(lastTick, s->Progress()); };
  v.Execute();
  ASSERT_GE(seen.size(), 3u);
  EXPECT_LT(seen.size(), 34u) << "a clock of 7 ms steps against a delay of 10 ms gives larger steps";
  for (std::size_t i = 1; i < seen.size(); ++i) {
    const int elapsed = static_cast<int>(seen[i].first - seen[i - 1].first);
    // Expected progress is the previous value plus the scaled step, capped at 100.
    const int expected = std::min(100, seen[i - 1].second + fx::MulDiv(3, elapsed, 10));
    EXPECT_EQ(seen[i].second, expected) << "frame " << i;
  }
  EXPECT_EQ(seen.back().second, 100);
}

// With exact timing the step is divided by the delay, so a delay of 0 must still yield
// non-negative progress that reaches 100 and completes.
TEST_F(TransitionViewLoop, DelayZeroCountsAsOneMillisecond) {
  v.setStep(10);
  v.setDelay(0);
  v.setExactTiming(true);
  EventLog log(v);
  v.Execute();
  ASSERT_FALSE(log.progress().empty());
  for (int p : log.progress()) EXPECT_GE(p, 0);
  EXPECT_EQ(log.progress().back(), 100);
  EXPECT_TRUE(log.has("complete"));
}

// Reverse starts at 100 and subtracts the step: 75, 50, 25, 0. It ends showing the old picture,
// which here is the blue background.
TEST_F(TransitionViewLoop, ReverseRunsDownToTheOldPicture) {
  v.setColor(Qt::blue);
  v.setReverse(true);
  v.setStep(25);
  EventLog log(v);
  v.Execute();
  EXPECT_EQ(log.progress(), (std::vector<int>{75, 50, 25, 0}));
  EXPECT_EQ(pixel(v.displayImage(), 10, 5), Rgb(Qt::blue));
}

// Leaving manual mode continues from the written 20 with step 50: 70, then 100 by clamping. The
// rest of the run happens inside setManual(false).
TEST_F(TransitionViewLoop, LeavingManualModeResumesTheRun) {
  v.setStep(50);
  EventLog log(v);
  v.setManual(true);
  v.Execute();
  v.setProgress(20);
  log.clear();
  v.setManual(false);
  EXPECT_EQ(log.progress(), (std::vector<int>{70, 100}));
  const Names names = log.names();
  EXPECT_EQ(Names(names.end() - 2, names.end()), (Names{"complete", "stop"}));
  EXPECT_FALSE(v.Busy());
}

TEST_F(TransitionViewLoop, StopFromAHandlerEndsTheLoopAtOnce) {
  v.setStep(10);
  EventLog log(v);
  // Keeps the log's handler so the wrapper still records each progress event before deciding to
  // stop.
  auto record = v.OnProgress;
  v.OnProgress = [&](TCustomTransitionView *s) {
    record(s);
    // Stop from inside the handler ends the loop at once: no 40, no complete, and stop comes last.
    if (s->Progress() == 30) s->Stop();
  };
  v.Execute();
  EXPECT_EQ(log.progress(), (std::vector<int>{10, 20, 30}));
  EXPECT_EQ(log.names().back(), "stop");
  EXPECT_FALSE(log.has("complete"));
}

// The timer thread: frames are composed off the window thread and the events that matter to
// the window come on it.
TEST(TransitionViewThreaded, RunsToTheEndWithEventsOnTheRightThreads) {
  TTransitionView v;
  v.SetStyle(1);
  v.setDelay(2);
  v.setStep(10);
  v.setColor(Qt::black);
  v.setPicture(solid(40, 20, Qt::white));
  v.show();
  EventLog log(v);
  v.Execute();
  // qWaitFor runs the event loop, so the events posted from the timer thread reach the window
  // thread while waiting (up to 10 seconds).
  ASSERT_TRUE(QTest::qWaitFor([&] { return log.has("stop"); }, 10000));
  const Names gui = log.onGui();
  ASSERT_GE(gui.size(), 4u);
  EXPECT_EQ(gui.front(), "start");
  EXPECT_EQ(Names(gui.end() - 2, gui.end()), (Names{"complete", "stop"}));
  // Between start and the final complete and stop, only progress events come on the window thread;
  // the before and after events are the ones fired off it.
  for (std::size_t i = 1; i + 2 < gui.size(); ++i) EXPECT_EQ(gui[i], "progress");
  EXPECT_EQ(log.progress().back(), 100);
  for (const auto &n : log.offGui()) EXPECT_TRUE(n == "before" || n == "after") << n;
  EXPECT_FALSE(log.offGui().empty());
  EXPECT_FALSE(v.Busy());
  EXPECT_EQ(pixel(v.displayImage(), 0, 0), Rgb(Qt::white));
}

TEST(TransitionViewThreaded, StopGivesOnStopAloneAndKeepsTheFrameReached) {
  TTransitionView v;
  v.SetStyle(0);
  v.setDelay(20);  // two seconds for the whole run: Stop comes well before its end
  v.setStep(1);
  v.setPicture(solid(40, 20, Qt::white));
  EventLog log(v);
  // Brings the new picture in from the right, as far as the progress goes.
  v.OnCustomDraw = [](TCustomTransitionView *s, const QImage &picture, QImage &screen) {
    // Copies the rightmost x columns of the new picture. At progress 5 on width 40, x is 2, so
    // columns 38..39 are white while column 0 is not.
    const int x = fx::MulDiv(picture.width(), s->Progress(), 100);
    QPainter(&screen).drawImage(picture.width() - x, 0, picture, picture.width() - x, 0, x, picture.height());
  };
  v.Execute();
  ASSERT_TRUE(QTest::qWaitFor([&] { return v.Progress() >= 5; }, 10000));
  v.Stop();
  EXPECT_FALSE(v.Busy());
  EXPECT_EQ(log.onGui().back(), "stop");
  EXPECT_FALSE(log.has("complete"));
  const int reached = v.Progress();
  EXPECT_LT(reached, 100);
  const auto eventsAtStop = log.names().size();
  // Waiting 100 ms with the event loop running shows that no queued frame or event of the stopped
  // run lands later.
  QTest::qWait(100);
  EXPECT_EQ(log.names().size(), eventsAtStop) << "nothing of the stopped run arrives afterwards";
  EXPECT_EQ(v.Progress(), reached);
  const QImage frame = v.displayImage();
  EXPECT_EQ(pixel(frame, 39, 10), Rgb(Qt::white));
  EXPECT_NE(pixel(frame, 0, 10), Rgb(Qt::white));
}

TEST(TransitionViewThreaded, ALateCompletionOfAnEarlierRunFinishesNothing) {
  TTransitionView v;
  v.setDelay(1);
  v.setStep(100);  // one frame, then the run posts its completion
  v.setPicture(solid(8, 8, Qt::white));
  EventLog log(v);
  v.Execute();
  // Wait without letting the window thread see the posted messages.
  for (int i = 0; i < 2000 && v.Progress() != 100; ++i) QThread::msleep(1);
  // Run reached 100 on the timer thread while the window thread slept, so its completion is still
  // queued.
  ASSERT_EQ(v.Progress(), 100);
  // Gives the timer thread time to post its completion before Stop.
  QThread::msleep(50);
  v.Stop();
  v.setManual(true);
  v.setPicture(solid(8, 8, Qt::red));
  v.Execute();
  ASSERT_TRUE(v.Busy());
  // Delivers the queued completion of the earlier run; the new manual run must stay busy and no
  // complete may be logged.
  QCoreApplication::processEvents();
  QTest::qWait(20);
  EXPECT_TRUE(v.Busy()) << "the new transition is still running";
  EXPECT_FALSE(log.has("complete"));
  v.Stop();
}

TEST(TransitionViewThreaded, AnErrorOnTheTimerThreadStopsTheTransitionAndIsReported) {
  // Records the thread on which the plain message is shown, then passes it on to the scripted
  // messages; the scope installs it for this test.
  struct ThreadMessages : forms::ScriptedMessages {
    QThread *thread = nullptr;
    void showPlain(const QString &text) override {
      thread = QThread::currentThread();
      ScriptedMessages::showPlain(text);
    }
  } messages;
  forms::ScopedMessages scoped(messages);
  TTransitionView v;
  v.setDelay(2);
  v.setStep(10);
  v.setPicture(solid(8, 8, Qt::white));
  EventLog log(v);
  // Replaces the log's after handler and throws from it on the timer thread once progress reaches
  // 30.
  v.OnAfterNewFrame = [](TCustomTransitionView *s, const QImage &, QImage &) {
    if (s->Progress() >= 30) throw std::runtime_error("A képkocka nem készült el.");
  };
  v.Execute();
  // A failing frame ends the run with stop but no complete, and reports the exception's text once,
  // as a plain message on the window thread.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.shown.empty(); }, 10000));
  EXPECT_FALSE(v.Busy());
  EXPECT_EQ(log.names().back(), "stop");
  EXPECT_FALSE(log.has("complete"));
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].kind, forms::MessageKind::Plain);
  EXPECT_EQ(messages.shown[0].text, "A képkocka nem készült el.");
  EXPECT_EQ(messages.thread, QThread::currentThread());

  // The control is usable again.
  v.OnAfterNewFrame = nullptr;
  log.clear();
  v.Execute();
  ASSERT_TRUE(QTest::qWaitFor([&] { return log.has("stop"); }, 10000));
  EXPECT_TRUE(log.has("complete"));
}

TEST(TransitionViewThreaded, DelayZeroBecomesOneMillisecondAndTheRunEnds) {
  TTransitionView v;
  v.setDelay(0);
  v.setStep(20);
  v.setPicture(solid(8, 8, Qt::white));
  EventLog log(v);
  v.Execute();
  // Execute itself stores the delay of 0 as 1 ms, which the property then reads back.
  EXPECT_EQ(v.Delay(), 1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return log.has("stop"); }, 10000));
  EXPECT_TRUE(log.has("complete"));
}

TEST(TransitionViewThreaded, DestroyingARunningControlFiresNothing) {
  auto v = std::make_unique<TTransitionView>();
  v->setDelay(5);
  v->setStep(1);
  v->setPicture(solid(8, 8, Qt::white));
  EventLog log(*v);
  v->Execute();
  ASSERT_TRUE(QTest::qWaitFor([&] { return v->Progress() >= 2; }, 10000));
  log.clear();
  // Destroying the control mid-run must raise no stop or complete, not even from messages already
  // posted; the 30 ms wait lets any such message arrive.
  v.reset();
  QTest::qWait(30);
  EXPECT_FALSE(log.has("stop"));
  EXPECT_FALSE(log.has("complete"));
}
