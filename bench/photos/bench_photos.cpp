// Storing a camera-sized JPEG (thumbnail and slideshow copy) against the same decoding,
// scaling and encoding done directly with Qt. Both run alternately in each iteration, so
// the ratio compares them under the same conditions.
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

QImage cameraPicture() {
  QImage image(4000, 3000, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      line[x] = qRgb((x * 255) / 4000, (y * 255) / 3000, ((x ^ y) * 37) & 0xff);
  }
  return image;
}

void directWithQt(const QString &source, const QString &folder) {
  QImageReader reader(source, "jpeg");
  const QImage picture = reader.read();
  QImageWriter bmp(folder + QStringLiteral("/direct.bmp"), "bmp");
  bmp.write(picture.scaled(161, 121, Qt::IgnoreAspectRatio, Qt::FastTransformation));
  QImageWriter jpeg(folder + QStringLiteral("/direct.jpg"), "jpeg");
  jpeg.setQuality(90);
  jpeg.write(picture.scaled(600, 450, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

void BM_StoreCameraJpeg(benchmark::State &state) {
  QTemporaryDir dir;
  QDir(dir.path()).mkpath(QStringLiteral("Fotok"));
  QDir(dir.path()).mkpath(QStringLiteral("Fotopcsh"));
  QDir(dir.path()).mkpath(QStringLiteral("direct"));
  const QString source = dir.filePath(QStringLiteral("camera.jpg"));
  cameraPicture().save(source, "JPEG", 90);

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
BENCHMARK(BM_StoreCameraJpeg)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
