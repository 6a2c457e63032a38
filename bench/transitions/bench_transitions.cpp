// One frame of every transition style at 600 x 450 (the slideshow copies' size), against a plain
// full-frame copy of the same size measured in the same run. A frame runs over the transition's
// progress values of Veltrin's step (3, 6, ..., 99) in turn, so each figure is a transition's average.
// The frame delay is 30 ms; the aim is a tenth of it per frame.
//
// Then whole transitions on the real threaded driver, offscreen, with Veltrin's settings: the
// frames the control paints (its paint events) against the frames the transition asks for (each
// frame composed on the timer thread and posted to be shown). The aim is at least 0.95, also
// with the machine busy.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "slideshow/fx/transition_fx.h"
#include "slideshow/view/transition_view.h"
#include "window_benchmarks.h"

namespace {

constexpr int kW = 600;
constexpr int kH = 450;

QImage picture(int seed) {
  QImage img(kW, kH, QImage::Format_RGB32);
  for (int y = 0; y < kH; ++y) {
    auto *row = reinterpret_cast<QRgb *>(img.scanLine(y));
    for (int x = 0; x < kW; ++x)
      row[x] = qRgb((x * 7 + seed) & 255, (y * 5 + seed) & 255, (x + y + seed) & 255);
  }
  return img;
}

const QImage &oldPic() {
  static const QImage img = picture(0);
  return img;
}
const QImage &newPic() {
  static const QImage img = picture(97);
  return img;
}

// The baseline: the composer's own first step, one whole picture copied into the frame buffer.
void fullCopy(QImage &display) {
  std::memcpy(display.bits(), oldPic().constBits(), static_cast<std::size_t>(oldPic().sizeInBytes()));
}

double baselineNs() {
  static const double ns = [] {
    QImage display(kW, kH, QImage::Format_RGB32);
    const int n = 3000;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) {
      fullCopy(display);
      benchmark::DoNotOptimize(display.constBits());
      benchmark::ClobberMemory();
    }
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / n;
  }();
  return ns;
}

void BM_FullFrameCopy(benchmark::State &state) {
  QImage display(kW, kH, QImage::Format_RGB32);
  for (auto _ : state) {
    fullCopy(display);
    benchmark::DoNotOptimize(display.constBits());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FullFrameCopy)->Unit(benchmark::kMicrosecond);

void BM_ComposeFrame(benchmark::State &state) {
  const int style = static_cast<int>(state.range(0));
  QImage display(kW, kH, QImage::Format_RGB32);
  fx::FxRandom rng(12345);
  int progress = 0;
  const auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    progress = progress >= 99 ? 3 : progress + 3;
    fx::ComposeFrame(display, oldPic(), newPic(), style, progress, 0x5eedu, &rng);
    benchmark::DoNotOptimize(display.constBits());
    benchmark::ClobberMemory();
  }
  const double perFrameNs =
      std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() /
      static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.SetLabel(fx::StyleName(style).toStdString());
  state.counters["x_copy"] = perFrameNs / baselineNs();  // how many full-frame copies one frame costs
}
BENCHMARK(BM_ComposeFrame)->DenseRange(1, fx::kStyleCount)->Unit(benchmark::kMicrosecond);

// The control counting the paint events that show a frame of the running transition. The
// repaint that a transition's start asks for comes at progress 0, where no frame is composed.
// A paint that finds the progress where the previous one left it repeats a frame: the window
// thread lagged and a newer frame had replaced the one announced (read outside the control's
// lock, so a close estimate).
class CountingView : public TTransitionView {
 public:
  int paintedFrames = 0;
  int repeatedFrames = 0;

 protected:
  void paintEvent(QPaintEvent *event) override {
    const int progress = Progress();
    if (Busy() && progress != 0) {
      ++paintedFrames;
      if (progress == lastPainted_) ++repeatedFrames;
      lastPainted_ = progress;
    }
    TTransitionView::paintEvent(event);
  }

 private:
  int lastPainted_ = -1;
};

constexpr int kNominalFrames = 34;  // 3, 6, ..., 99, 100 at Veltrin's step of 3

// Veltrin's control in Veltrin's place: 743 x 699, the picture centred at its own size.
void configureAsVeltrin(CountingView &view) {
  view.resize(743, 699);
  view.setColor(Qt::black);
  view.setCenter(true);
  view.setProportional(true);
  view.setFrameWidth(1);
  view.setFrameColor(QColor(128, 128, 128));
  view.setStep(3);
  view.setDelay(30);
  view.setExactTiming(true);
}

void BM_ThreadedTransitionFramesPainted(benchmark::State &state) {
  const int style = static_cast<int>(state.range(0));
  CountingView view;
  configureAsVeltrin(view);
  view.SetStyle(style);
  std::atomic<int> askedFrames{0};
  view.OnAfterNewFrame = [&](TCustomTransitionView *, const QImage &, QImage &) { ++askedFrames; };
  QEventLoop loop;
  view.OnStop = [&](TCustomTransitionView *) { loop.quit(); };
  view.show();
  QCoreApplication::processEvents();
  int transitions = 0;
  bool timedOut = false;
  for (auto _ : state) {
    // Alternate the pictures, so every transition goes from one to the other.
    view.setPicture(transitions % 2 == 0 ? newPic() : oldPic());
    const auto t0 = std::chrono::steady_clock::now();
    view.Execute();
    QTimer::singleShot(10000, &loop, [&] {
      timedOut = true;
      view.Stop();
    });
    loop.exec();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    ++transitions;
  }
  if (timedOut) state.SkipWithError("a transition did not end within 10 s");
  const double asked = askedFrames.load();
  state.SetLabel(fx::StyleName(style).toStdString());
  state.counters["asked"] = asked / transitions;
  state.counters["painted"] = double(view.paintedFrames) / transitions;
  state.counters["ratio"] = asked > 0 ? view.paintedFrames / asked : 0;
  state.counters["goal"] = 0.95;
  state.counters["repeated"] = double(view.repeatedFrames) / transitions;
  // The frames of one transition at the nominal pace, 100 / Step; with exact timing a late timer
  // asks for fewer, larger steps, so the transition keeps its length.
  state.counters["nominal"] = kNominalFrames;
  std::fprintf(stderr,
               "style %3d: %d transitions, %d frames asked (nominal %d), %d painted, %d of them repeated, "
               "ratio %.3f (goal >= 0.95)\n",
               style, transitions, askedFrames.load(), kNominalFrames * transitions, view.paintedFrames,
               view.repeatedFrames, asked > 0 ? view.paintedFrames / asked : 0.0);
}
// A few styles of every family, the costly per-pixel ones among them.
BENCHMARK(BM_ThreadedTransitionFramesPainted)
    ->ArgName("style")
    ->Arg(1)
    ->Arg(14)
    ->Arg(51)
    ->Arg(76)
    ->Arg(100)
    ->Arg(119)
    ->Arg(122)
    ->Arg(150)
    ->Arg(153)
    ->Arg(168)
    ->Arg(169)
    ->Arg(172)
    ->Arg(176)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
  return bench::runWindowBenchmarks(argc, argv);
}
