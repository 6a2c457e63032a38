#include "platform/report/preview.h"

#include <QPageLayout>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace report {

namespace {

void setUpPage(QPagedPaintDevice &device) {
  device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                   QPageLayout::Millimeter));
}

class PrintPreview : public Previewer {
 public:
  void preview(ReportTemplate &report, const QDateTime &producedAt) override {
    QPrinter &printer = sharedPrinter();
    setUpPage(printer);
    QPrintPreviewDialog dialog(&printer);
    dialog.setWindowTitle(report.title());
    // Laid out for the printer the preview and the print share; again when the user has
    // chosen another resolution meanwhile.
    std::vector<Page> pages = report.layout(producedAt, &printer);
    int laidAt = printer.resolution();
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter *p) {
      if (p->resolution() != laidAt) {
        pages = report.layout(producedAt, p);
        laidAt = p->resolution();
      }
      ReportTemplate::paint(*p, pages);
    });
    dialog.exec();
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

QPrinter &sharedPrinter() {
  static QPrinter printer(QPrinter::HighResolution);
  return printer;
}

void writePdf(const QString &path, ReportTemplate &report, const QDateTime &producedAt) {
  QPdfWriter writer(path);
  writer.setResolution(300);
  setUpPage(writer);
  ReportTemplate::paint(writer, report.layout(producedAt, &writer));
}

}  // namespace report
