/*
 * printerSetup returns the object set through setPrinterSetup, or else a function-local real one
 * that hands the call to the printer's own set-up.
 */
#include "app/printer_setup.h"

#include "platform/report/print_module.h"

namespace app {

namespace {

class RealPrinterSetup : public PrinterSetup {
 public:
  bool run(QWidget *parent, report::Printer &printer) override { return printer.setUp(parent); }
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
