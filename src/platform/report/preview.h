// The preview seam: the real one shows the report in a modal print preview on the shared
// printer (from which the user prints or saves a PDF), laid out for that printer. The printer
// lives in the print module (print_module.h), loaded on first use.
#pragma once

#include "platform/report/report.h"
#include "platform/shell/scoped_seam.h"

#include <QDateTime>
#include <QString>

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

using ScopedPreviewer = shell::ScopedSeam<Previewer, setPreviewer>;

}  // namespace report
