// The seam of the printer set-up dialog. It runs on the report layer's one shared printer,
// so the printer chosen in the main window applies to later printing; tests never block.
// The printer is reached through its interface only (platform/report/print_module.h).
#pragma once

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

// ---- test double ----------------------------------------------------------------------

// Records each run and the printer it was given; `accept` is the user's answer.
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

class ScopedPrinterSetup {
 public:
  explicit ScopedPrinterSetup(PrinterSetup &s) { setPrinterSetup(&s); }
  ~ScopedPrinterSetup() { setPrinterSetup(nullptr); }
  ScopedPrinterSetup(const ScopedPrinterSetup &) = delete;
  ScopedPrinterSetup &operator=(const ScopedPrinterSetup &) = delete;
};

}  // namespace app
