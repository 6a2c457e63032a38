// The preview seam: the real one shows the pages in a modal print preview on the shared
// printer (from which the user prints or saves a PDF); the test double keeps the pages.
#pragma once

#include "platform/report/report.h"

#include <QString>

#include <vector>

class QPrinter;

namespace report {

class Previewer {
 public:
  virtual ~Previewer() = default;
  virtual void preview(ReportTemplate &report, const std::vector<Page> &pages) = 0;
};

Previewer &previewer();
void setPreviewer(Previewer *p);  // nullptr restores the real one

// The one printer object of the program: the printer set-up and every preview use it.
QPrinter &sharedPrinter();

// Writes pages into a PDF file (A4, 10 mm margins).
void writePdf(const QString &path, const std::vector<Page> &pages);

class RecordingPreviewer : public Previewer {
 public:
  struct Shown {
    QString report;
    std::vector<Page> pages;
  };
  void preview(ReportTemplate &report, const std::vector<Page> &pages) override {
    shown.push_back({report.objectName(), pages});
  }
  std::vector<Shown> shown;
};

class ScopedPreviewer {
 public:
  explicit ScopedPreviewer(Previewer &p) { setPreviewer(&p); }
  ~ScopedPreviewer() { setPreviewer(nullptr); }
  ScopedPreviewer(const ScopedPreviewer &) = delete;
  ScopedPreviewer &operator=(const ScopedPreviewer &) = delete;
};

}  // namespace report
