#include "app/printer_setup.h"

#include <QPrintDialog>
#include <QPrinter>

namespace app {

namespace {

class RealPrinterSetup : public PrinterSetup {
 public:
  bool run(QWidget *parent, QPrinter &printer) override {
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
  }
};

PrinterSetup *g_setup = nullptr;

}  // namespace

PrinterSetup &printerSetup() {
  static RealPrinterSetup real;
  return g_setup ? *g_setup : real;
}

void setPrinterSetup(PrinterSetup *s) {
  g_setup = s;
}

}  // namespace app
