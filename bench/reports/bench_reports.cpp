// The fish report of a heavy diary (10,000 trips, a page each) laid out and written to a
// PDF, against writing the same texts at the same places with a bare QPdfWriter loop.
#include "catchlog/catch_reports.h"
#include "datastore/data_module.h"
#include "heavy_diary.h"
#include "platform/report/preview.h"
#include "window_benchmarks.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The same texts in the same fonts at the same places, with nothing but QPainter calls.
void writeBare(const QString &path, const std::vector<report::Page> &pages) {
  QPdfWriter writer(path);
  writer.setResolution(300);
  writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                   QPageLayout::Millimeter));
  QPainter p(&writer);
  const double scale = 300.0 / 96.0;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (i > 0) writer.newPage();
    for (const report::PageItem &item : pages[i].items) {
      if (item.kind != report::PageItem::Text || item.text.isEmpty()) continue;
      p.setFont(report::reportFont(item.style));
      p.drawText(QPointF(item.rect.x() * scale, (item.rect.y() + 12) * scale), item.text);
    }
  }
}

void BM_FishReportToPdf(benchmark::State &state) {
  QDir::setCurrent(bench::heavyDiaryFolder());
  TDataModule2 dm;
  dm.DataModuleCreate();
  dm.ReopenAllTables();
  TQuickReport75 report(dm);
  QTemporaryDir out;
  for (auto _ : state) {
    // Laid out for the screen once, for the bare loop's texts and places and the layout time.
    const auto tl = Clock::now();
    const std::vector<report::Page> pages = report.layout();
    const double layoutSeconds = since(tl);
    // Ours: laid out for the PDF writer and painted, as the report window's PDF export does.
    const auto t0 = Clock::now();
    report::writePdf(QDir(out.path()).filePath("ours.pdf"), report, QDateTime::currentDateTime());
    const double ours = since(t0);
    const auto t1 = Clock::now();
    writeBare(QDir(out.path()).filePath("bare.pdf"), pages);
    const double bare = since(t1);
    state.SetIterationTime(ours);
    state.counters["pages"] = double(pages.size());
    state.counters["pages_per_s"] = double(pages.size()) / ours;
    state.counters["layout_s"] = layoutSeconds;
    state.counters["ratio"] = ours / bare;
    state.counters["goal"] = 2;
    std::fprintf(stderr,
                 "%zu pages: ours %.2f s (layout %.2f s), bare QPdfWriter %.2f s, ratio %.2f (goal <= 2)\n",
                 pages.size(), ours, layoutSeconds, bare, ours / bare);
  }
  dm.CloseAllTables();
}
BENCHMARK(BM_FishReportToPdf)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char **argv) {
  return bench::runWindowBenchmarks(argc, argv);
}
