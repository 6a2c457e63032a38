// The printer set-up double: records each run and the printer it was given.
#pragma once

#include "app/printer_setup.h"

namespace app {

// `accept` is the user's answer.
class RecordingPrinterSetup : public PrinterSetup {
 public:
  bool run(QWidget *parent, report::Printer &printer) override {
    ++runs;
    lastPrinter = &printer;
    return accept;
  }
  int runs = 0;
  report::Printer *lastPrinter = nullptr;
  bool accept = true;
};

}  // namespace app
