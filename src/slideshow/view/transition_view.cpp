/*
 * Animates the control from its previous contents to a new picture, with progress running from 0
 * to 100 (or back in reverse), and composes each frame through the fx effects. Execute prepares
 * Pic (the picture over the control's colour), OldPic (the frame on screen, or the background
 * under the picture) and a per-transition seed. It then steps progress either in a window-thread
 * loop that pumps events between frames or on a timer thread that posts TransitionEvents back. CS
 * guards Display, Pic, OldPic and the rectangles that both threads and the painter read.
 * fTransitionId and TimerID let messages from an earlier run be dropped.
 */
#include "slideshow/view/transition_view.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QThread>

#include <algorithm>
#include <chrono>

#include "platform/shell/seams.h"
#include "slideshow/fx/raster.h"
#include "slideshow/fx/transition_fx.h"
#include "slideshow/view/veltrin_seams.h"

namespace {

// Bounds of our frame timer's period, in milliseconds.
constexpr int kTimerMinPeriod = 1;
// StartTransitionTimer caps the delay at this period before starting the timer thread.
constexpr int kTimerMaxPeriod = 1000000;

// Messages from the timer thread to the window thread.
enum TransitionMessage {
  // These user event types are handled by customEvent; any other custom event goes to QWidget.
  WMTransitionDone = QEvent::User + 1,
  WMTransitionProgress = QEvent::User + 2,
  WMTransitionFailed = QEvent::User + 3,
};

// Carries the run it belongs to so that the receiver can drop it when that run is over. Done and
// Failed carry the timer run id, Progress carries the transition id. error holds what the timer
// thread caught, for Failed only.
class TransitionEvent : public QEvent {
 public:
  TransitionEvent(TransitionMessage kind, std::uint64_t id, std::exception_ptr error = {})
      : QEvent(static_cast<QEvent::Type>(kind)), id(id), error(std::move(error)) {}
  std::uint64_t id;
  std::exception_ptr error;
};

// The generator's high bits are its good ones (its low bits repeat in short cycles), so
// the seed is a draw of 16 bits rather than a wide one whose parity would follow a low bit.
std::uint32_t drawTransitionSeed() {
  // random(0x10000) yields 0..65535.
  return static_cast<std::uint32_t>(shell::random().random(0x10000));
}

QImage to32Bit(const QImage &image) {
  // An image already in RGB32 is returned as it is; PrepareTransition copies it to detach it from
  // Display.
  return image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

TCustomTransitionView::TCustomTransitionView(QWidget *parent) : QWidget(parent) {
  // The control paints its whole area itself and never erases its background.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::StrongFocus);
  fColor = palette().color(QPalette::Window);
  // Qt has no colour for active window borders; the palette's mid tone stands in for it.
  fFrameColor = palette().color(QPalette::Active, QPalette::Mid);
  // Starting size until a layout or AutoSize gives the control another.
  resize(100, 100);
}

TCustomTransitionView::~TCustomTransitionView() {
  // Set first so that FinishTransition fires no OnComplete or OnStop and PictureChanged does
  // nothing during teardown.
  Destroying = true;
  try {
    Stop();
  } catch (...) {
    // Nothing may escape a destructor; no event fires while destroying anyway.
  }
  // Stop returns at once when no transition is busy, yet a timer thread may still read this
  // object, so it is joined here in every case.
  StopTransitionTimer();
}

// ---- properties ------------------------------------------------------------------------

void TCustomTransitionView::setPicture(const QImage &value) {
  fPicture = value;
  PictureChanged();
}

void TCustomTransitionView::PictureChanged() {
  // Pic is the transition's own copy, so a running transition keeps its picture; only size and
  // OnChange follow the new one.
  if (Destroying) return;
  if (!Empty() && fAutoSize) AdjustSize();
  DoChange();
}

void TCustomTransitionView::setBgPicture(const QImage &value) {
  fBgPicture = value;
  BackgroundChanged();
}

void TCustomTransitionView::BackgroundChanged() {
  if (fBgMode == bmNone) return;
  // When OldPic was rendered from the background, a running transition must rebuild it to show the
  // new background under the picture.
  if (DynamicOldPic && fBusy) RenderBackgroundUnderPicture();
  update();
}

void TCustomTransitionView::setBgMode(TBackgroundMode value) {
  if (value == fBgMode) return;
  fBgMode = value;
  // Without a background picture every mode paints plain colour, so switching modes changes
  // nothing on screen.
  if (fBgPicture.isNull()) return;
  if (DynamicOldPic && fBusy) RenderBackgroundUnderPicture();
  update();
}

void TCustomTransitionView::setCenter(bool value) {
  if (value == fCenter) return;
  fCenter = value;
  ComputeDisplayRect();
  if (!displayImage().isNull()) update();
}

void TCustomTransitionView::setStretch(bool value) {
  if (value == fStretch) return;
  fStretch = value;
  ComputeDisplayRect();
  if (!displayImage().isNull()) update();
}

void TCustomTransitionView::setProportional(bool value) {
  if (value == fProportional) return;
  fProportional = value;
  ComputeDisplayRect();
  if (!displayImage().isNull()) update();
}

void TCustomTransitionView::setFrameWidth(int value) {
  // Negative widths count as no frame.
  value = std::max(value, 0);
  if (value == fFrameWidth) return;
  fFrameWidth = value;
  if (fAutoSize) AdjustSize();
  if (!displayImage().isNull()) {
    ComputeDisplayRect();
    update();
  }
}

void TCustomTransitionView::setFrameColor(const QColor &value) {
  if (value == fFrameColor) return;
  fFrameColor = value;
  if (fFrameWidth != 0 && !displayImage().isNull()) update();
}

void TCustomTransitionView::setColor(const QColor &value) {
  if (value == fColor) return;
  fColor = value;
  update();
}

void TCustomTransitionView::SetStyle(int value) {
  // Unchanged or out-of-range styles are ignored. In manual mode no timer will draw the next
  // frame, so the current frame is recomposed with the new style at once.
  if (value == fStyle || value < 0 || value > kMaxStyle) return;
  fStyle = value;
  if (fBusy && fManual && !Stopping) {
    {
      std::lock_guard lock(CS);
      ComposeFrame();
    }
    update(DisplayRect());
  }
}

QString TCustomTransitionView::StyleName() const {
  return fx::StyleName(fStyle);
}

void TCustomTransitionView::setStyleName(const QString &value) {
  const int style = fx::styleByName(value);
  // A name no style has (-1) leaves the style unchanged.
  if (style >= 0) SetStyle(style);
}

void TCustomTransitionView::setStep(int value) {
  // Percent per frame; 100 finishes in one frame.
  fStep = static_cast<std::uint16_t>(std::clamp(value, 1, 100));
}

void TCustomTransitionView::setManual(bool value) {
  if (value == fManual) return;
  fManual = value;
  // When idle, progress returns to its start (100 in reverse). When busy and switched back to
  // automatic, the run resumes from the current progress. When switched to manual while busy, the
  // transition stays at its progress for setProgress to move.
  StopTransitionTimer();
  if (!fBusy)
    fProgress = fReverse ? 100 : 0;
  else if (!value)
    RunTransition();
}

void TCustomTransitionView::setAutoSize(bool value) {
  if (value == fAutoSize) return;
  fAutoSize = value;
  if (fAutoSize) AdjustSize();
}

void TCustomTransitionView::AdjustSize() {
  int w = width();
  int h = height();
  if (CanAutoSize(w, h)) resize(w, h);
}

// Example: a 640 x 480 picture with a frame width of 1 asks for 642 x 482. Top or bottom alignment
// keeps the width, left or right keeps the height. alClient or no picture keeps the size.
bool TCustomTransitionView::CanAutoSize(int &newWidth, int &newHeight) {
  if (Empty() || fAlign == alClient) return true;
  // A Qt widget has no border of its own: the client area is the whole control.
  if (fAlign != alTop && fAlign != alBottom) newWidth = fPicture.width() + 2 * fFrameWidth;
  if (fAlign != alLeft && fAlign != alRight) newHeight = fPicture.height() + 2 * fFrameWidth;
  return true;
}

void TCustomTransitionView::setProgress(int value) {
  value = std::clamp(value, 0, 100);
  // Outside a transition, progress cannot be set.
  if (!fBusy || value == fProgress) return;
  fProgress = value;
  {
    std::lock_guard lock(CS);
    // Composed under CS so the painter never sees a half-drawn frame.
    ComposeFrame();
  }
  const bool windowThread = onWindowThread();
  // repaint is synchronous, so a window-thread caller sees the frame drawn before going on.
  if (windowThread) putFrameOnScreen();
  // The timer thread never runs an event itself: its progress goes to the window thread.
  if (!windowThread || (fThreaded && !fManual))
    QCoreApplication::postEvent(this, new TransitionEvent(WMTransitionProgress, fTransitionId));
  else
    DoProgress();
}

// Returns the image under CS; QImage is implicitly shared, so this costs no pixel copy.
QImage TCustomTransitionView::displayImage() const {
  std::lock_guard lock(CS);
  return Display;
}

QRect TCustomTransitionView::DisplayRect() const {
  std::lock_guard lock(CS);
  return fDisplayRect;
}

QRect TCustomTransitionView::PicRect() const {
  std::lock_guard lock(CS);
  return fPicRect;
}

void TCustomTransitionView::GetStyleNames(QStringList &list) {
  fx::GetStyleNames(list);
}

// ---- events ----------------------------------------------------------------------------

void TCustomTransitionView::DoChange() {
  if (OnChange) OnChange(this);
}
void TCustomTransitionView::DoProgress() {
  if (OnProgress) OnProgress(this);
}
void TCustomTransitionView::DoCustomDraw(const QImage &Picture, QImage &Screen) {
  if (OnCustomDraw) OnCustomDraw(this, Picture, Screen);
}
void TCustomTransitionView::DoBeforeNewFrame(const QImage &Picture, QImage &Screen) {
  if (OnBeforeNewFrame) OnBeforeNewFrame(this, Picture, Screen);
}
void TCustomTransitionView::DoAfterNewFrame(const QImage &Picture, QImage &Screen) {
  if (OnAfterNewFrame) OnAfterNewFrame(this, Picture, Screen);
}
void TCustomTransitionView::DoComplete() {
  if (OnComplete) OnComplete(this);
}
void TCustomTransitionView::DoStart(const QImage &Picture, QImage &Screen) {
  if (OnStart) OnStart(this, Picture, Screen);
}
void TCustomTransitionView::DoStop() {
  if (OnStop) OnStop(this);
}

// ---- the transition --------------------------------------------------------------------

void TCustomTransitionView::Execute() {
  // Without a picture, or while a transition runs, Execute does nothing.
  if (Empty() || fBusy) return;
  fBusy = true;
  const std::uint64_t id = ++fTransitionId;
  try {
    PrepareTransition();
    // In manual mode progress moves only through setProgress.
    if (!fManual && !Stopping) RunTransition();
  } catch (...) {
    // Cleans up only when the failed transition is still the current one; a handler may already
    // have stopped it or started another. The error is then raised again.
    if (fTransitionId == id && fBusy) {
      StopTransitionTimer();
      {
        std::lock_guard lock(CS);
        Pic = QImage();
        OldPic = QImage();
      }
      fBusy = false;
    }
    throw;
  }
}

void TCustomTransitionView::PrepareTransition() {
  const int w = fPicture.width();
  const int h = fPicture.height();
  {
    std::lock_guard lock(CS);
    // Overdrawing keeps the frame now on screen as the fixed old picture. Otherwise OldPic is
    // built from the background by ComputeDisplayRect below.
    if (fOverDraw && !Display.isNull() && Display.size() == QSize(w, h)) {
      DynamicOldPic = false;
      OldPic = to32Bit(Display).copy();
    } else {
      DynamicOldPic = true;
      OldPic = QImage(w, h, QImage::Format_RGB32);
      OldPic.fill(fColor);  // rendered from the background below
    }
    Pic = QImage(w, h, QImage::Format_RGB32);
    // An allocation that failed leaves a null image; Execute's handler then clears the state.
    if (Pic.isNull()) throw std::bad_alloc();
    Pic.fill(fColor);  // transparent parts of the picture show the control's colour
    {
      QPainter painter(&Pic);
      painter.drawImage(0, 0, fPicture);
    }
    // Drawn afresh for every transition and kept for all its frames: the seeded patterns
    // repeat from frame to frame and the turning direction of the rotating shapes (the
    // seed's parity) holds within a transition and changes at random between them.
    fSeed = drawTransitionSeed();
    Display = QImage(w, h, QImage::Format_RGB32);
    // fPicRect must hold the new picture's size before ComputeDisplayRect scales it into the
    // control.
    fPicRect = QRect(0, 0, w, h);
    // Keeps RenderBackgroundUnderPicture from composing a frame before OnStart has run.
    Preparing = true;
    ComputeDisplayRect();
    Preparing = false;
    // The first frame shown is the old picture.
    Display = OldPic;
    fProgress = fReverse ? 100 : 0;
  }
  update();
  // Handlers get the new picture and the old one; the slideshow loads its next picture here.
  DoStart(Pic, OldPic);
}

void TCustomTransitionView::RunTransition() {
  // Both modes measure the first step's elapsed time from here.
  LastUpdateTime = veltrin::tickCount();
  if (fThreaded) {
    StartTransitionTimer();
    return;
  }
  const std::uint64_t id = fTransitionId;
  // A Stop (or a new transition) from a handler that the message pumping ran ends this loop.
  auto ours = [&] { return fBusy && fTransitionId == id; };
  auto goesOn = [&] { return ours() && !fManual && !Stopping; };
  // Each pass moves progress one step, then waits the delay while running other events about once
  // a millisecond. Unsigned 32-bit differences of tick counts stay right across wraparound.
  while (AdvanceProgress() && goesOn()) {
    const std::uint32_t t = veltrin::tickCount();
    while (goesOn() && veltrin::tickCount() - t < static_cast<std::uint32_t>(effectiveDelay())) {
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      QThread::msleep(1);
    }
    if (!goesOn()) break;
  }
  // Finishes only if this run is still current and was stopped or is not manual; a switch to
  // manual leaves it busy.
  if (ours() && (Stopping || !fManual)) FinishTransition();
}

bool TCustomTransitionView::AdvanceProgress() {
  const std::uint32_t now = veltrin::tickCount();
  int step = fStep;
  // A delay of 0 counts as 1 ms, so the step stays meaningful.
  if (fExactTiming) step = fx::MulDiv(step, static_cast<int>(now - LastUpdateTime), effectiveDelay());
  LastUpdateTime = now;
  const int progress = fProgress;
  int next;
  if (!fReverse)
    next = progress < 100 - step ? progress + step : 100;
  else
    next = step < progress ? progress - step : 0;
  setProgress(next);
  // False once the end (100, or 0 in reverse) is reached.
  return fReverse ? next != 0 : next != 100;
}

void TCustomTransitionView::StartTransitionTimer() {
  // Only one timer thread runs at a time.
  if (TimerID != 0) return;
  int delay = fDelay;
  if (delay > kTimerMaxPeriod) delay = kTimerMaxPeriod;
  // A tenth of the delay, at least 1 ms; a delay below 1 ms becomes 1.
  TimerResolution = static_cast<std::uint32_t>(delay / 10);
  if (TimerResolution < static_cast<std::uint32_t>(kTimerMinPeriod)) {
    TimerResolution = kTimerMinPeriod;
    if (delay < kTimerMinPeriod) delay = kTimerMinPeriod;
  }
  fDelay = static_cast<std::uint16_t>(delay);
  if (delay <= 0) return;
  {
    std::lock_guard lock(fTimerMutex);
    fTimerQuit = false;
  }
  // TimerID counts up from the run counter, so each thread gets an id other than 0 and other than
  // its predecessors'.
  TimerID = ++fRunCounter;
  fTimerThread = std::thread(&TCustomTransitionView::timerLoop, this, TimerID, delay);
}

void TCustomTransitionView::StopTransitionTimer() {
  if (TimerID == 0) return;
  {
    std::lock_guard lock(fTimerMutex);
    // Set under the mutex before notifying so that a thread about to wait cannot miss it.
    fTimerQuit = true;
  }
  fTimerWake.notify_all();
  // Joining waits for a frame that the timer thread is composing.
  if (fTimerThread.joinable()) fTimerThread.join();
  // With TimerID 0, late Done or Failed messages of this run fail their id check.
  TimerID = 0;
}

void TCustomTransitionView::timerLoop(std::uint64_t runId, int period) {
  using namespace std::chrono;
  // Deadlines follow a fixed schedule: with a period of 30 they fall at 30, 60, 90 ms and so on
  // after the start.
  auto next = steady_clock::now() + milliseconds(period);
  for (;;) {
    {
      std::unique_lock lock(fTimerMutex);
      // wait_until returns the predicate's value, true only when a quit was requested.
      if (fTimerWake.wait_until(lock, next, [this] { return fTimerQuit; })) return;
    }
    const auto now = steady_clock::now();
    next += milliseconds(period);
    if (next < now) next = now;  // a slow frame delays the next one instead of bunching them
    bool goesOn;
    try {
      goesOn = AdvanceProgress();
    } catch (...) {
      // Caught here, the error stops the transition on the window thread and is shown there.
      QCoreApplication::postEvent(this,
                                  new TransitionEvent(WMTransitionFailed, runId, std::current_exception()));
      return;
    }
    if (!goesOn) {
      // The thread ends by itself; transitionDone joins it through StopTransitionTimer.
      QCoreApplication::postEvent(this, new TransitionEvent(WMTransitionDone, runId));
      return;
    }
  }
}

void TCustomTransitionView::transitionDone(std::uint64_t runId) {
  // A late message of an earlier run (stopped, or switched to manual) finishes nothing.
  if (runId != TimerID || !fBusy) return;
  // Joins the timer thread, which has returned after posting this message.
  StopTransitionTimer();
  FinishTransition();
}

void TCustomTransitionView::transitionFailed(std::uint64_t runId, std::exception_ptr error) {
  if (runId == TimerID && fBusy) {
    // Stopping makes FinishTransition skip OnComplete, since a failed run did not complete.
    Stopping = true;
    try {
      StopTransitionTimer();
      FinishTransition();
    } catch (...) {
      Stopping = false;
      throw;
    }
    Stopping = false;
  }
  // The error is reported even when its run was already over.
  veltrin::handleException(error);
}

void TCustomTransitionView::transitionProgress(std::uint64_t transitionId) {
  // Progress messages carry the transition id because the window thread posts them as well; those
  // of an earlier transition are dropped.
  if (transitionId != fTransitionId || !fBusy) return;
  putFrameOnScreen();
  DoProgress();
}

void TCustomTransitionView::FinishTransition() {
  // Cleared first so that OnComplete and OnStop handlers find the control idle and may start the
  // next transition. Display keeps the last frame.
  fBusy = false;
  {
    std::lock_guard lock(CS);
    Pic = QImage();
    OldPic = QImage();
  }
  if (Destroying) return;
  if (!Stopping) DoComplete();
  DoStop();
}

void TCustomTransitionView::Stop() {
  // Stopping keeps a handler from entering Stop again; it is reset even when finishing throws.
  if (!fBusy || Stopping) return;
  Stopping = true;
  try {
    StopTransitionTimer();
    FinishTransition();
  } catch (...) {
    Stopping = false;
    throw;
  }
  Stopping = false;
}

void TCustomTransitionView::Clear() {
  // A running transition owns the display and is not cleared.
  if (fBusy) return;
  {
    std::lock_guard lock(CS);
    if (Display.isNull()) return;
    Display = QImage();
    fPicRect = QRect();
    fDisplayRect = QRect();
  }
  update();
}

void TCustomTransitionView::ComposeFrame() {
  // Callers hold CS. Outside a transition Pic and OldPic are null and nothing is composed.
  if (Pic.isNull() || OldPic.isNull()) return;
  // Reuses the frame's memory from one frame to the next where it can.
  if (Display.size() == OldPic.size() && Display.format() == OldPic.format())
    fx::copyImage(Display, 0, 0, OldPic, 0, 0, OldPic.width(), OldPic.height());
  else
    Display = OldPic.copy();
  // Frame order: old picture, OnBeforeNewFrame, effect, OnAfterNewFrame.
  if (OnBeforeNewFrame) OnBeforeNewFrame(this, Pic, Display);
  const int progress = fProgress;
  const int style = fStyle;
  if (progress == 100) {
    // The last frame shares Pic's pixels instead of drawing an effect.
    Display = Pic;
  } else if (progress != 0) {
    // Style 0 leaves the drawing to OnCustomDraw.
    if (style == 0)
      DoCustomDraw(Pic, Display);
    else
      fx::drawEffect(Display, Pic, style, progress, fSeed, &shell::random().generator());
  }
  if (OnAfterNewFrame) OnAfterNewFrame(this, Pic, Display);
}

void TCustomTransitionView::ComputeDisplayRect() {
  std::lock_guard lock(CS);
  const int fw = fFrameWidth;
  const int cw = width() - 2 * fw;
  const int ch = height() - 2 * fw;
  int a = fPicRect.width();
  int b = fPicRect.height();
  // Proportional scaling applies when stretching or when the picture exceeds the client area.
  // Example: client 742 x 600 and a 1600 x 1200 picture: 600/1200 > 742/1600, so b = MulDiv(1200,
  // 742, 1600) = 557 and a = 742. Centering then offsets it by (1, 22).
  if (fProportional && a > 0 && b > 0 && (fStretch || cw < a || ch < b)) {
    if (static_cast<double>(ch) / b > static_cast<double>(cw) / a) {
      b = fx::MulDiv(b, cw, a);
      a = cw;
    } else {
      a = fx::MulDiv(a, ch, b);
      b = ch;
    }
  } else if (fStretch) {
    a = cw;
    b = ch;
  }
  QRect r(0, 0, a, b);
  if (fCenter)
    r.translate(fw + (cw - a) / 2, fw + (ch - b) / 2);
  else
    r.translate(fw, fw);
  fDisplayRect = r;
  // A background-rendered old picture must be rebuilt when the rectangle it lies under moves.
  if (DynamicOldPic && !OldPic.isNull()) RenderBackgroundUnderPicture();
}

void TCustomTransitionView::RenderBackgroundUnderPicture() {
  std::lock_guard lock(CS);
  const QRect dr = fDisplayRect;
  if (dr.width() <= 0 || dr.height() <= 0 || OldPic.isNull()) return;
  // Paints the part of the control's background that the display rectangle covers. It is then
  // stretched back to picture size into OldPic, so the transition starts from what the control
  // showed there.
  QImage under(dr.size(), QImage::Format_RGB32);
  {
    QPainter painter(&under);
    painter.translate(-dr.left(), -dr.top());
    PaintBackground(painter, rect());
  }
  fx::stretchImage(OldPic, 0, 0, fPicRect.width(), fPicRect.height(), under, 0, 0, under.width(),
                   under.height());
  // While a transition is being prepared its first frame is not due yet: OnStart comes first.
  if (fBusy && fManual && !Stopping && !Preparing) ComposeFrame();
}

// ---- painting --------------------------------------------------------------------------

void TCustomTransitionView::PaintBackground(QPainter &canvas, const QRect &rect) {
  if (rect.isEmpty()) return;
  const QImage &graphic = fBgPicture;
  const bool hasGraphic = !graphic.isNull() && graphic.width() > 0 && graphic.height() > 0;
  // Without a usable picture every mode fills with the control's colour.
  switch (hasGraphic ? fBgMode : bmNone) {
    case bmTiled:
      TileGraphic(canvas, rect, graphic);
      break;
    case bmStretched:
      canvas.drawImage(rect, graphic);
      break;
    case bmCentered: {
      const QRect g(rect.left() + (rect.width() - graphic.width()) / 2,
                    rect.top() + (rect.height() - graphic.height()) / 2, graphic.width(), graphic.height());
      canvas.drawImage(g.topLeft(), graphic);
      canvas.save();
      // Fills the rest of the area with colour by clipping out the drawn graphic.
      canvas.setClipRegion(QRegion(rect).subtracted(QRegion(g)), Qt::IntersectClip);
      canvas.fillRect(rect, fColor);
      canvas.restore();
      break;
    }
    case bmNone:
      canvas.fillRect(rect, fColor);
      break;
  }
}

void TCustomTransitionView::TileGraphic(QPainter &canvas, const QRect &rect, const QImage &graphic) {
  const int gw = graphic.width();
  const int gh = graphic.height();
  canvas.save();
  canvas.setClipRect(rect, Qt::IntersectClip);
  const QRect clip = canvas.clipBoundingRect().toAlignedRect().intersected(rect);
  // Tiles are counted from the rectangle's top left corner.
  const int left = clip.left() - (clip.left() - rect.left()) % gw;
  const int top = clip.top() - (clip.top() - rect.top()) % gh;
  for (int y = top; y < clip.top() + clip.height(); y += gh)
    for (int x = left; x < clip.left() + clip.width(); x += gw) canvas.drawImage(x, y, graphic);
  canvas.restore();
}

void TCustomTransitionView::PaintDisplay(QPainter &canvas) {
  std::lock_guard lock(CS);
  const QRect client = rect();
  if (Display.isNull()) {
    PaintBackground(canvas, client);
    return;
  }
  // The picture's rectangle is scaled into the display rectangle.
  canvas.drawImage(fDisplayRect, Display, fPicRect);
  QRect r = fDisplayRect;
  const int fw = fFrameWidth;
  if (fw != 0) {
    // The frame line covers the FrameWidth pixels around the picture.
    r.adjust(-fw, -fw, fw, fw);
    canvas.fillRect(QRect(r.left(), r.top(), r.width(), fw), fFrameColor);
    canvas.fillRect(QRect(r.left(), r.bottom() - fw + 1, r.width(), fw), fFrameColor);
    canvas.fillRect(QRect(r.left(), r.top() + fw, fw, r.height() - 2 * fw), fFrameColor);
    canvas.fillRect(QRect(r.right() - fw + 1, r.top() + fw, fw, r.height() - 2 * fw), fFrameColor);
  }
  canvas.save();
  // The background fills only what lies outside the picture and its frame.
  canvas.setClipRegion(QRegion(client).subtracted(QRegion(r)), Qt::IntersectClip);
  PaintBackground(canvas, client);
  canvas.restore();
}

void TCustomTransitionView::putFrameOnScreen() {
  // Repaints just the display rectangle, synchronously, and only while visible.
  if (isVisible()) repaint(DisplayRect());
}

void TCustomTransitionView::paintEvent(QPaintEvent *event) {
  QPainter painter(this);
  // CS is held for the whole paint so the timer thread cannot replace Display mid-draw.
  std::lock_guard lock(CS);
  // A repaint inside the picture needs only the frame.
  if (!Display.isNull() && fDisplayRect.contains(event->rect()))
    painter.drawImage(fDisplayRect, Display, fPicRect);
  else
    PaintDisplay(painter);
}

void TCustomTransitionView::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  ComputeDisplayRect();
  if (!displayImage().isNull()) update();
}

void TCustomTransitionView::enterEvent(QEnterEvent *event) {
  QWidget::enterEvent(event);
  if (OnMouseEnter) OnMouseEnter(this);
}

void TCustomTransitionView::leaveEvent(QEvent *event) {
  QWidget::leaveEvent(event);
  if (OnMouseLeave) OnMouseLeave(this);
}

void TCustomTransitionView::mouseDoubleClickEvent(QMouseEvent *event) {
  QWidget::mouseDoubleClickEvent(event);
  if (OnDblClick) OnDblClick(this);
}

bool TCustomTransitionView::event(QEvent *event) {
  // Tool tips are swallowed while hints are off.
  if (event->type() == QEvent::ToolTip && !fShowHint) return true;
  return QWidget::event(event);
}

void TCustomTransitionView::customEvent(QEvent *event) {
  const auto type = static_cast<int>(event->type());
  if (type != WMTransitionDone && type != WMTransitionProgress && type != WMTransitionFailed) {
    QWidget::customEvent(event);
    return;
  }
  // Safe to cast: only the three TransitionEvent types reach here.
  auto *message = static_cast<TransitionEvent *>(event);
  // Nothing may escape into the event loop: what a handler raises goes to the error report.
  try {
    if (type == WMTransitionDone)
      transitionDone(message->id);
    else if (type == WMTransitionProgress)
      transitionProgress(message->id);
    else
      transitionFailed(message->id, message->error);
  } catch (...) {
    veltrin::handleException(std::current_exception());
  }
}

bool TCustomTransitionView::onWindowThread() const {
  // setProgress uses this to tell the timer thread from the window thread.
  return QThread::currentThread() == thread();
}
