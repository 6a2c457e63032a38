// Storing a camera's JPEG (thumbnail and slideshow copy) against the same decoding, scaling
// and encoding done directly with Qt: a 12-megapixel photo and a 108-megapixel one. Both run
// alternately in each iteration, so the ratio compares them under the same conditions.
#include "photos/photo_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

QImage cameraPicture(int w, int h) {
  QImage image(w, h, QImage::Format_RGB888);
  for (int y = 0; y < image.height(); ++y) {
    uchar *line = image.scanLine(y);
    for (int x = 0; x < image.width(); ++x) {
      line[3 * x] = static_cast<uchar>((x * 255) / w);
      line[3 * x + 1] = static_cast<uchar>((y * 255) / h);
      line[3 * x + 2] = static_cast<uchar>(((x ^ y) * 37) & 0xff);
    }
  }
  return image;
}

// What the store does, written straight with Qt: decoded upright at the slideshow size,
// the thumbnail scaled from that, both smoothly.
void directWithQt(const QString &source, const QString &folder) {
  QImageReader reader(source, "jpeg");
  reader.setAutoTransform(true);
  reader.setScaledSize(QSize(600, 450));
  const QImage picture = reader.read();
  QImageWriter bmp(folder + QStringLiteral("/direct.bmp"), "bmp");
  bmp.write(picture.scaled(161, 121, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  QImageWriter jpeg(folder + QStringLiteral("/direct.jpg"), "jpeg");
  jpeg.setQuality(90);
  jpeg.write(picture);
}

void BM_StoreCameraJpeg(benchmark::State &state) {
  QTemporaryDir dir;
  QDir(dir.path()).mkpath(QStringLiteral("Fotok"));
  QDir(dir.path()).mkpath(QStringLiteral("Fotopcsh"));
  QDir(dir.path()).mkpath(QStringLiteral("direct"));
  const QString source = dir.filePath(QStringLiteral("camera.jpg"));
  cameraPicture(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))).save(source, "JPEG", 90);

  using Clock = std::chrono::steady_clock;
  double storeSeconds = 0, directSeconds = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const photos::CatchPhotoFields fields = photos::MakeCatchPhotoFiles(dir.path(), source);
    const auto t1 = Clock::now();
    directWithQt(source, dir.filePath(QStringLiteral("direct")));
    const auto t2 = Clock::now();
    photos::DeleteCatchPhotoFiles(dir.path(), fields.PRFOTO);

    const double store = std::chrono::duration<double>(t1 - t0).count();
    storeSeconds += store;
    directSeconds += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(store);
  }
  state.counters["store_ms"] = 1000 * storeSeconds / state.iterations();
  state.counters["qt_ms"] = 1000 * directSeconds / state.iterations();
  state.counters["ratio"] = storeSeconds / directSeconds;
}
BENCHMARK(BM_StoreCameraJpeg)
    ->Args({4000, 3000})
    ->Args({12000, 9000})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

}  // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
