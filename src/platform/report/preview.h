// The preview seam: the real one shows the report in a modal print preview on the shared
// printer (from which the user prints or saves a PDF), laid out for that printer; the test
// double keeps the pages as laid out for the screen. The printer lives in the print module
// (print_module.h), loaded on first use.
#pragma once

#include "platform/report/report.h"

#include <QDateTime>
#include <QString>

#include <vector>

namespace report {

class Printer;

class Previewer {
 public:
  virtual ~Previewer() = default;
  virtual void preview(ReportTemplate &report, const QDateTime &producedAt) = 0;
};

Previewer &previewer();
void setPreviewer(Previewer *p);  // nullptr restores the real one

// The one printer object of the program: the printer set-up and every preview use it. The
// first call loads the print module; a missing module throws its message for the user.
Printer &sharedPrinter();

// Lays the report out for a PDF file (A4, 10 mm margins, 300 dpi) and writes it.
void writePdf(const QString &path, ReportTemplate &report, const QDateTime &producedAt);

class RecordingPreviewer : public Previewer {
 public:
  struct Shown {
    QString report;
    QString title;
    std::vector<Page> pages;
  };
  void preview(ReportTemplate &report, const QDateTime &producedAt) override {
    shown.push_back({report.objectName(), report.title(), report.layout(producedAt)});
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
