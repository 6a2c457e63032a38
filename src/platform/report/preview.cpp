#include "platform/report/preview.h"

#include "platform/report/print_module.h"
#include "platform/shell/modules.h"
#include "platform/shell/seams.h"

#include <QPageLayout>
#include <QPdfWriter>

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
    // Laid out for the printer the preview and the print share; again when the user has
    // chosen another resolution meanwhile (a printer's logical resolution is its resolution).
    std::vector<Page> pages = report.layout(producedAt, &device);
    int laidAt = device.logicalDpiX();
    printer.preview(report.title(), [&](QPagedPaintDevice &p) {
      if (p.logicalDpiX() != laidAt) {
        pages = report.layout(producedAt, &p);
        laidAt = p.logicalDpiX();
      }
      ReportTemplate::paint(p, pages);
    });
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

void writePdf(const QString &path, ReportTemplate &report, const QDateTime &producedAt) {
  QPdfWriter writer(path);
  writer.setResolution(300);
  setUpPage(writer);
  ReportTemplate::paint(writer, report.layout(producedAt, &writer));
}

}  // namespace report
