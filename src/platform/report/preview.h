// The preview seam: the real one shows the report in a modal print preview on the shared
// printer (from which the user prints or saves a PDF), laid out for that printer. The printer
// lives in the print module (print_module.h), loaded on first use.
#pragma once

#include "platform/report/report.h"
#include "platform/shell/scoped_seam.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <stdexcept>

class QPagedPaintDevice;
class QPdfWriter;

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

// A PDF file that could not be written whole; the file under its name is as it was.
class PdfFileError : public std::runtime_error {
 public:
  PdfFileError(const QString &fileName, int error);
  QString fileName;
  int error;  // the errno of the failure
  // "A(z) '<file>' fájl nem írható !!!" and why on a line of its own, a full disk named as such.
  QString text() const;
};
inline const QString kPdfErrorCaption = QStringLiteral("Hiba történt:");
// The second line of the message about a PDF file that found the disk full.
inline const QString kPdfDiskFull = QStringLiteral("A lemez megtelt: nincs elég hely a PDF állománynak.");

// Paints through `paint` onto a PDF writer that `setUp` has set up and writes the PDF to path
// whole (see platform/shell/whole_file.h). Throws PdfFileError, after which the file under the
// name is as it was.
void writeWholePdf(const QString &path, const std::function<void(QPdfWriter &)> &setUp,
                   const std::function<bool(QPagedPaintDevice &)> &paint);

// Lays the report out for a PDF file (A4, 10 mm margins, 300 dpi) and writes it whole, as
// writeWholePdf does.
void writePdf(const QString &path, ReportTemplate &report, const QDateTime &producedAt);

using ScopedPreviewer = shell::ScopedSeam<Previewer, setPreviewer>;

}  // namespace report
