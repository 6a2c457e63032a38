// One frame of every transition style at 600 x 450 (the slideshow copies' size), against a plain
// full-frame copy of the same size measured in the same run. A frame runs over the transition's
// progress values of Veltrin's step (3, 6, ..., 99) in turn, so each figure is a transition's average.
// The frame delay is 30 ms; the aim is a tenth of it per frame.
#include <benchmark/benchmark.h>

#include <QImage>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "slideshow/fx/transition_fx.h"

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

}  // namespace

BENCHMARK_MAIN();
