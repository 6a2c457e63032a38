// The boundary between the report layer and the module that links the print support library
// (see platform/shell/modules.h): the printer, its preview window and its set-up dialog are
// needed only when the user prints, so the program does not load that library at start.
#pragma once

#include <QString>

#include <functional>

class QPagedPaintDevice;
class QWidget;

namespace report {

inline const QString kPrintModule = QStringLiteral("tarkolin_print");

// The program's one printer, made by the module on first use. This side reaches it only
// through these calls and the paint device it hands over (already typed by the module).
class Printer {
 public:
  // The printer as the device pages are laid out for and painted on; its page layout and
  // resolution are the printer's settings.
  virtual QPagedPaintDevice &device() = 0;
  // The modal print preview window on this printer, titled so; paint draws the pages onto
  // the device it is given whenever the preview or a print asks (false: it could not). A print
  // to a file goes to printToFile with the file's name instead, which writes it and returns
  // whether it did; the preview closes after a print only when it did. Returns when it closes.
  virtual void preview(const QString &title, const std::function<bool(QPagedPaintDevice &)> &paint,
                       const std::function<bool(const QString &fileName)> &printToFile) = 0;
  // The printer set-up dialog; false when the user cancels it.
  virtual bool setUp(QWidget *parent) = 0;

 protected:
  ~Printer() = default;  // the module owns the printer to the end
};

// The printer, made on the first call.
using SharedPrinterFn = Printer *(*)();
inline constexpr char kSharedPrinter[] = "tarkolinSharedPrinter";

}  // namespace report
