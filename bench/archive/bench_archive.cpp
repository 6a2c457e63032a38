// A backup of the heavy diary with 1,000 photos (a BMP thumbnail in Fotok, a JPEG copy in
// Fotopcsh) by the backup window's "Indul", against a plain libzip loop adding the same
// files at the same level; then the restore of that archive by the restore window's
// "Indul", against a plain libzip loop extracting it into an empty folder; each pair in the
// same run.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <chrono>

#include <zip.h>

#include "archive/archive_rules.h"
#include "archive/backup_form.h"
#include "archive/restore_form.h"
#include "archive/zip_archive.h"
#include "datastore/data_module.h"
#include "heavy_diary.h"
#include "platform/forms/messages.h"
#include "window_benchmarks.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPhotos = 1000;
double g_plainSeconds = 0;
double g_plainExtractSeconds = 0;

// Pictures with some texture, so that Deflate has real work.
QImage picture(int w, int h, int seed) {
  QImage img(w, h, QImage::Format_RGB32);
  quint32 x = 2166136261u ^ quint32(seed);
  for (int y = 0; y < h; ++y)
    for (int i = 0; i < w; ++i) {
      x = x * 1664525u + 1013904223u;
      const int noise = int(x >> 28);
      img.setPixel(i, y,
                   qRgb((i * 3 + seed + noise) & 255, (y * 2 + noise) & 255, ((i + y) / 2 + seed * 7) & 255));
    }
  return img;
}

void makePhotos(const QString &folder) {
  const QDir base(folder);
  base.mkpath(QStringLiteral("Fotok"));
  base.mkpath(QStringLiteral("Fotopcsh"));
  for (int i = 0; i < kPhotos; ++i) {
    const QString number = QString::number(10000000 + i * 7919);
    picture(161, 121, i)
        .save(base.filePath(QStringLiteral("Fotok/") + number + QStringLiteral(".bmp")), "BMP");
    picture(600, 450, i)
        .save(base.filePath(QStringLiteral("Fotopcsh/") + number + QStringLiteral(".jpg")), "JPG", 85);
  }
}

// Archives go beside the diary, not into it.
QString archivePath(const char *name) {
  static QTemporaryDir folder;
  return QDir(folder.path()).filePath(QLatin1String(name));
}

// The same files, straight through libzip.
void plainZip(const QString &path) {
  const QDir base(bench::heavyDiaryFolder());
  int error = 0;
  zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  auto add = [z](const QString &file, const QString &name) {
    zip_source_t *s = zip_source_file(z, QFile::encodeName(file).constData(), 0, -1);
    const zip_int64_t i = zip_file_add(z, name.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8);
    zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_DEFLATE, archive::kDeflateLevel);
  };
  const QStringList photos =
      QDir(base.filePath(QStringLiteral("Fotok"))).entryList(QDir::Files, QDir::Unsorted);
  for (const QString &p : photos) {
    add(base.filePath(QStringLiteral("Fotok/") + p), p);
    const QString copy = p.chopped(4) + QStringLiteral(".jpg");
    const QString copyPath = base.filePath(QStringLiteral("Fotopcsh/") + copy);
    if (QFile::exists(copyPath)) add(copyPath, copy);
  }
  add(base.filePath(QStringLiteral("Tarkolin.db")), QStringLiteral("Tarkolin.db"));
  if (zip_close(z) != 0) std::abort();
}

void BM_PlainLibzip(benchmark::State &state) {
  double total = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    plainZip(archivePath("plain.zip"));
    total += std::chrono::duration<double>(Clock::now() - t0).count();
  }
  g_plainSeconds = total / double(state.iterations());
  state.counters["ms"] = g_plainSeconds * 1e3;
}

// "Indul" of a backup or restore window over the heavy diary, against its plain baseline.
template <class Form>
void runWindow(benchmark::State &state, Form *&global, const QString &done, double plainSeconds,
               double goal) {
  forms::ScriptedMessages answers;
  forms::ScopedMessages scoped(answers);
  TDataModule2 dm;
  DataModule2 = &dm;
  dm.DataModuleCreate();
  dm.ReopenAllTables();
  {
    Form form;
    global = &form;
    form.ensureBuilt();
    form.v_prdir = archive::archiveBaseFolder();
    form.Label2->setText(archivePath("window.zip"));
    form.BitBtn2->setEnabled(true);
    double total = 0;
    for (auto _ : state) {
      answers.clear();
      const auto t0 = Clock::now();
      form.BitBtn2Click();
      total += std::chrono::duration<double>(Clock::now() - t0).count();
      if (answers.count() != 1 || answers.last().text != done) state.SkipWithError("the window's run failed");
    }
    const double mean = total / double(state.iterations());
    state.counters["ms"] = mean * 1e3;
    state.counters["ratio"] = plainSeconds > 0 ? mean / plainSeconds : 0;
    state.counters["goal"] = goal;
    global = nullptr;
  }
  dm.CloseAllTables();
  DataModule2 = nullptr;
}

void BM_BackupWindow(benchmark::State &state) {
  runWindow(state, Form122, archive::kBackupDone, g_plainSeconds, 1.3);
}

// Every entry of the archive into a plain file of an empty folder.
void plainExtract(const QString &path, const QString &folder) {
  int error = 0;
  zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
  if (!z) std::abort();
  QByteArray buffer(1 << 16, Qt::Uninitialized);
  const zip_int64_t n = zip_get_num_entries(z, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_file_t *f = zip_fopen_index(z, zip_uint64_t(i), 0);
    QFile out(QDir(folder).filePath(QString::fromUtf8(zip_get_name(z, zip_uint64_t(i), 0))));
    if (!f || !out.open(QIODevice::WriteOnly)) std::abort();
    zip_int64_t got;
    while ((got = zip_fread(f, buffer.data(), zip_uint64_t(buffer.size()))) > 0)
      out.write(buffer.constData(), got);
    zip_fclose(f);
  }
  zip_discard(z);
}

void BM_PlainExtract(benchmark::State &state) {
  double total = 0;
  for (auto _ : state) {
    const QString folder = archivePath("kicsomagolt");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const auto t0 = Clock::now();
    plainExtract(archivePath("window.zip"), folder);
    total += std::chrono::duration<double>(Clock::now() - t0).count();
  }
  g_plainExtractSeconds = total / double(state.iterations());
  state.counters["ms"] = g_plainExtractSeconds * 1e3;
}

void BM_RestoreWindow(benchmark::State &state) {
  runWindow(state, Form123, archive::kRestoreDone, g_plainExtractSeconds, 1.3);
}

// The baseline runs first so that the ratio is measured in the same run.
BENCHMARK(BM_PlainLibzip)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BackupWindow)->Unit(benchmark::kMillisecond)->Iterations(5);
// The restores read the archive the backup window wrote.
BENCHMARK(BM_PlainExtract)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RestoreWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char **argv) {
  return bench::runWindowBenchmarks(argc, argv, [] {
    makePhotos(bench::heavyDiaryFolder());
    QDir::setCurrent(bench::heavyDiaryFolder());
  });
}
