#include "platform/report/preview.h"

#include "platform/forms/messages.h"
#include "platform/report/print_module.h"
#include "platform/shell/modules.h"
#include "platform/shell/seams.h"
#include "platform/shell/system_errors.h"
#include "platform/shell/whole_file.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPdfWriter>

#include <cerrno>

namespace report {

namespace {

void setUpPage(QPagedPaintDevice &device) {
  device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                   QPageLayout::Millimeter));
}

class PrintPreview : public Previewer {
 public:
  void preview(ReportTemplate &report, const QDateTime &producedAt) override {
    Printer &printer = sharedPrinter();
    QPagedPaintDevice &device = printer.device();
    setUpPage(device);
    // Laid out for the printer the preview and the print share, and again whenever what is
    // painted on has another page layout or resolution than the pages were laid out for: the
    // user may turn the page, choose another paper or margins in the preview or in the print
    // dialog, or print to a PDF of another resolution; pages laid out for one page lose rows
    // and footers on another.
    std::vector<Page> pages;
    QPageLayout laidFor;
    int laidAt = 0;
    const auto layOutFor = [&](QPagedPaintDevice &p) {
      pages = report.layout(producedAt, &p);
      laidFor = p.pageLayout();
      laidAt = p.logicalDpiX();
    };
    layOutFor(device);
    const auto paint = [&](QPagedPaintDevice &p) {
      if (p.logicalDpiX() != laidAt || p.pageLayout() != laidFor) layOutFor(p);
      return ReportTemplate::paint(p, pages);
    };
    // A print to a file is the printer's pages as a PDF, written whole; when it cannot be,
    // the user is told why and the preview stays open.
    const auto printToFile = [&](const QString &fileName) {
      try {
        writeWholePdf(
            fileName,
            [&](QPdfWriter &writer) {
              writer.setResolution(device.logicalDpiX());
              writer.setPageLayout(device.pageLayout());
            },
            paint);
        return true;
      } catch (const PdfFileError &e) {
        forms::showMessage(e.text(), kPdfErrorCaption);
        return false;
      }
    };
    printer.preview(report.title(), paint, printToFile);
  }
};

Previewer *g_previewer = nullptr;

}  // namespace

Previewer &previewer() {
  static PrintPreview real;
  return g_previewer ? *g_previewer : real;
}

void setPreviewer(Previewer *p) {
  g_previewer = p;
}

// Here rather than beside the layout, so that the layout knows nothing of the preview.
void ReportTemplate::Preview() {
  previewer().preview(*this, shell::clock().now());
}

Printer &sharedPrinter() {
  static Printer &printer = *shell::moduleFunction<SharedPrinterFn>(kPrintModule, kSharedPrinter)();
  return printer;
}

PdfFileError::PdfFileError(const QString &name, int errorNumber)
    : std::runtime_error(QStringLiteral("A(z) '%1' fájl nem írható !!!").arg(name).toStdString()),
      fileName(name),
      error(errorNumber) {}

QString PdfFileError::text() const {
  QString reason = kPdfDiskFull;
  if (error != ENOSPC && error != EDQUOT) {
    reason = shell::systemErrorText(error);
    reason[0] = reason[0].toUpper();
    reason += QLatin1Char('.');
  }
  return QStringLiteral("A(z) '%1' fájl nem írható !!!\n%2").arg(fileName, reason);
}

void writeWholePdf(const QString &path, const std::function<void(QPdfWriter &)> &setUp,
                   const std::function<bool(QPagedPaintDevice &)> &paint) {
  // The PDF writer reports no failed write of a file, so the PDF is made in memory and
  // written by the program, which knows whether every byte reached the disk.
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    setUp(writer);
    // Painting into memory fails only when the memory runs out.
    if (!paint(writer)) throw PdfFileError(path, ENOMEM);
  }
  if (const int error = shell::writeWholeFile(path, buffer.data())) throw PdfFileError(path, error);
}

void writePdf(const QString &path, ReportTemplate &report, const QDateTime &producedAt) {
  writeWholePdf(
      path,
      [](QPdfWriter &writer) {
        writer.setResolution(300);
        setUpPage(writer);
      },
      [&](QPagedPaintDevice &writer) {
        return ReportTemplate::paint(writer, report.layout(producedAt, &writer));
      });
}

}  // namespace report
