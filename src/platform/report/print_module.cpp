// The print module: the only code that links the print support library (see print_module.h).
#include "platform/report/print_module.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace {

class SharedPrinter final : public report::Printer {
 public:
  QPagedPaintDevice &device() override { return printer_; }

  void preview(const QString &title, const std::function<void(QPagedPaintDevice &)> &paint) override {
    QPrintPreviewDialog dialog(&printer_);
    dialog.setWindowTitle(title);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter *p) { paint(*p); });
    dialog.exec();
  }

  bool setUp(QWidget *parent) override {
    QPrintDialog dialog(&printer_, parent);
    return dialog.exec() == QDialog::Accepted;
  }

 private:
  QPrinter printer_{QPrinter::HighResolution};
};

}  // namespace

extern "C" Q_DECL_EXPORT report::Printer *tarkolinSharedPrinter() {
  static SharedPrinter printer;
  return &printer;
}

// Both ends must agree on the shape of the function.
static_assert(std::is_same_v<decltype(&tarkolinSharedPrinter), report::SharedPrinterFn>);
