// The print module: the only code that links the print support library (see print_module.h).
#include "platform/report/print_module.h"

#include <QAction>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>

namespace {

class SharedPrinter final : public report::Printer {
 public:
  QPagedPaintDevice &device() override { return printer_; }

  void preview(const QString &title, const std::function<void(QPagedPaintDevice &)> &paint) override {
    QPrintPreviewDialog dialog(&printer_);
    dialog.setWindowTitle(title);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter *p) { paint(*p); });
    // Large enough to read a page: most of the screen, the page as wide as the view.
    if (const QScreen *screen = dialog.screen()) {
      const QRect room = screen->availableGeometry();
      const QSize size(room.width() * 9 / 10, room.height() * 9 / 10);
      dialog.resize(size);
      dialog.move(room.center() - QPoint(size.width() / 2, size.height() / 2));
    }
    if (auto *fitWidth = dialog.findChild<QAction *>(QStringLiteral("fitWidthAction")))
      fitWidth->trigger();
    else if (auto *view = dialog.findChild<QPrintPreviewWidget *>())
      view->fitToWidth();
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
