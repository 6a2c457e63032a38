// The one printer that every report prints on, and the seam of its set-up dialog, so that
// the printer chosen in the main window applies to later printing and tests never block.
#pragma once

#include <QString>

class QPrinter;
class QWidget;

namespace app {

// Made on first use (looking for printers is slow) and kept until the end.
QPrinter &sharedPrinter();

class PrinterSetup {
 public:
  virtual ~PrinterSetup() = default;
  // Lets the user choose the printer and its settings; false when cancelled.
  virtual bool run(QWidget *parent, QPrinter &printer) = 0;
};

PrinterSetup &printerSetup();
void setPrinterSetup(PrinterSetup *s);  // nullptr restores the real dialog

// ---- test double ----------------------------------------------------------------------

// Records each run and the printer it was given; `accept` is the user's answer.
class RecordingPrinterSetup : public PrinterSetup {
 public:
  bool run(QWidget *parent, QPrinter &printer) override {
    ++runs;
    lastPrinter = &printer;
    return accept;
  }
  int runs = 0;
  QPrinter *lastPrinter = nullptr;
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
