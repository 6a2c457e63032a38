// The seam of the printer set-up dialog. It runs on the report layer's one shared printer,
// so the printer chosen in the main window applies to later printing; tests never block.
// The printer is reached through its interface only (platform/report/print_module.h).
#pragma once

#include "platform/shell/scoped_seam.h"

class QWidget;

namespace report {
class Printer;
}

namespace app {

class PrinterSetup {
 public:
  virtual ~PrinterSetup() = default;
  // Lets the user choose the printer and its settings; false when cancelled.
  virtual bool run(QWidget *parent, report::Printer &printer) = 0;
};

PrinterSetup &printerSetup();
void setPrinterSetup(PrinterSetup *s);  // nullptr restores the real dialog

using ScopedPrinterSetup = shell::ScopedSeam<PrinterSetup, setPrinterSetup>;

}  // namespace app
