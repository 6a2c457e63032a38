// TransitionView: the control that shows one picture at a time and changes to the next one
// through an animated transition of a chosen style.
//
// Frames are driven by a timer thread of our own (Threaded), by a loop on the caller's thread
// that lets the application process its messages between frames, or by the application itself
// writing Progress (Manual). Qt paints only on the GUI thread, so the timer thread composes the
// frames off the screen under the control's lock and posts them to the window thread.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

class QPainter;

enum TBackgroundMode { bmNone, bmTiled, bmStretched, bmCentered };

// Where the control sits in its parent; the window uses it to tell the normal view (alClient)
// from full screen.
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

class TCustomTransitionView;
using TNotifyEvent = std::function<void(TCustomTransitionView *Sender)>;
// Picture: the new picture of the transition; Screen: the bitmap being drawn on.
using TCustomDrawEvent =
    std::function<void(TCustomTransitionView *Sender, const QImage &Picture, QImage &Screen)>;

class TCustomTransitionView : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMaxStyle = 176;

  explicit TCustomTransitionView(QWidget *parent = nullptr);
  ~TCustomTransitionView() override;

  // ---- properties ----
  const QImage &Picture() const { return fPicture; }
  void setPicture(const QImage &value);
  const QImage &BgPicture() const { return fBgPicture; }
  void setBgPicture(const QImage &value);
  TBackgroundMode BgMode() const { return fBgMode; }
  void setBgMode(TBackgroundMode value);
  bool Center() const { return fCenter; }
  void setCenter(bool value);
  bool Stretch() const { return fStretch; }
  void setStretch(bool value);
  bool Proportional() const { return fProportional; }
  void setProportional(bool value);
  int FrameWidth() const { return fFrameWidth; }
  void setFrameWidth(int value);
  QColor FrameColor() const { return fFrameColor; }
  void setFrameColor(const QColor &value);
  QColor Color() const { return fColor; }
  void setColor(const QColor &value);
  int Style() const { return fStyle; }
  void SetStyle(int value);
  QString StyleName() const;
  void setStyleName(const QString &value);
  int Step() const { return fStep; }
  void setStep(int value);
  int Delay() const { return fDelay; }
  void setDelay(int value) { fDelay = static_cast<std::uint16_t>(value); }
  bool ExactTiming() const { return fExactTiming; }
  void setExactTiming(bool value) { fExactTiming = value; }
  bool Reverse() const { return fReverse; }
  void setReverse(bool value) { fReverse = value; }
  bool Manual() const { return fManual; }
  void setManual(bool value);
  bool Threaded() const { return fThreaded; }
  void setThreaded(bool value) { fThreaded = value; }
  bool OverDraw() const { return fOverDraw; }
  void setOverDraw(bool value) { fOverDraw = value; }
  bool AutoSize() const { return fAutoSize; }
  void setAutoSize(bool value);
  TAlign Align() const { return fAlign; }
  void setAlign(TAlign value) { fAlign = value; }
  bool ShowHint() const { return fShowHint; }
  void setShowHint(bool value) { fShowHint = value; }

  bool Busy() const { return fBusy; }
  bool Empty() const { return fPicture.isNull() || fPicture.width() == 0 || fPicture.height() == 0; }
  int Progress() const { return fProgress; }
  void setProgress(int value);

  // The frame on show and where it goes in the client area (copies, taken under the lock).
  QImage displayImage() const;
  QRect DisplayRect() const;
  QRect PicRect() const;

  static void GetStyleNames(QStringList &list);

  // ---- operations ----
  virtual void Execute();
  virtual void Stop();
  virtual void Clear();
  // Accepts or changes a size that auto size proposes; always accepts.
  virtual bool CanAutoSize(int &newWidth, int &newHeight);

  // ---- events ----
  TNotifyEvent OnChange, OnProgress, OnComplete, OnStop, OnMouseEnter, OnMouseLeave, OnDblClick;
  TCustomDrawEvent OnCustomDraw, OnBeforeNewFrame, OnAfterNewFrame, OnStart;

 protected:
  virtual void PaintBackground(QPainter &canvas, const QRect &rect);
  virtual void PaintDisplay(QPainter &canvas);
  virtual void DoChange();
  virtual void DoProgress();
  virtual void DoCustomDraw(const QImage &Picture, QImage &Screen);
  virtual void DoBeforeNewFrame(const QImage &Picture, QImage &Screen);
  virtual void DoAfterNewFrame(const QImage &Picture, QImage &Screen);
  virtual void DoComplete();
  virtual void DoStart(const QImage &Picture, QImage &Screen);
  virtual void DoStop();

  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void customEvent(QEvent *event) override;
  bool event(QEvent *event) override;

 private:
  void PictureChanged();
  void BackgroundChanged();
  void AdjustSize();
  void PrepareTransition();
  void RunTransition();
  bool AdvanceProgress();
  void StartTransitionTimer();
  void StopTransitionTimer();
  void timerLoop(std::uint64_t runId, int period);
  void FinishTransition();
  void ComposeFrame();
  void ComputeDisplayRect();
  void RenderBackgroundUnderPicture();
  void TileGraphic(QPainter &canvas, const QRect &rect, const QImage &graphic);
  void putFrameOnScreen();
  void transitionDone(std::uint64_t runId);
  void transitionFailed(std::uint64_t runId, std::exception_ptr error);
  void transitionProgress(std::uint64_t transitionId);
  bool onWindowThread() const;
  int effectiveDelay() const { return std::max<int>(fDelay, 1); }

  QImage fPicture;
  QImage fBgPicture;
  TBackgroundMode fBgMode = bmTiled;
  QColor fFrameColor;
  QColor fColor;
  int fFrameWidth = 0;
  bool fCenter = false;
  bool fStretch = false;
  bool fProportional = false;
  bool fOverDraw = true;
  std::atomic<bool> fThreaded{true};
  std::atomic<bool> fManual{false};
  bool fAutoSize = false;
  TAlign fAlign = alNone;
  bool fShowHint = true;
  std::atomic<int> fStyle{51};
  std::atomic<std::uint16_t> fStep{4};
  std::atomic<std::uint16_t> fDelay{40};
  std::atomic<int> fProgress{0};
  std::atomic<bool> fReverse{false};
  std::atomic<bool> fBusy{false};
  std::atomic<bool> fExactTiming{false};

  QImage Display;
  QRect fDisplayRect;
  QRect fPicRect;
  std::atomic<bool> Stopping{false};
  bool DynamicOldPic = false;
  bool Destroying = false;
  bool Preparing = false;
  QImage OldPic;
  QImage Pic;
  std::uint32_t fSeed = 0;  // seed of the current transition's patterns
  std::uint32_t TimerResolution = 0;
  std::atomic<std::uint32_t> LastUpdateTime{0};
  mutable std::recursive_mutex CS;

  // The timer thread. TimerID is the run it serves (0 when none runs); posted messages carry
  // their run or transition number, so a late message of an earlier run is recognised.
  std::thread fTimerThread;
  std::mutex fTimerMutex;
  std::condition_variable fTimerWake;
  bool fTimerQuit = false;
  std::uint64_t TimerID = 0;
  std::uint64_t fRunCounter = 0;
  std::atomic<std::uint64_t> fTransitionId{0};
};

// The control with every property published; no code of its own.
class TTransitionView : public TCustomTransitionView {
  Q_OBJECT

 public:
  using TCustomTransitionView::TCustomTransitionView;
};
