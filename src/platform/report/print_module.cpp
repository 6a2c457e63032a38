// The print module: the only code that links the print support library (see print_module.h).
#include "platform/report/print_module.h"

#include <QAction>
#include <QActionGroup>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QToolBar>

namespace {

class SharedPrinter final : public report::Printer {
 public:
  QPagedPaintDevice &device() override { return printer_; }

  void preview(const QString &title, const std::function<bool(QPagedPaintDevice &)> &paint,
               const std::function<bool(const QString &fileName)> &printToFile) override {
    QPrintPreviewDialog dialog(&printer_);
    dialog.setWindowTitle(title);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter *p) { paint(*p); });
    // The dialog's own print writes a file through the printer, which reports no failed
    // write, and closes the preview whatever came of it.
    if (QAction *print = printAction(dialog)) {
      QObject::disconnect(print, nullptr, &dialog, nullptr);
      QObject::connect(print, &QAction::triggered, &dialog, [&] { printFrom(dialog, printToFile); });
    }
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

  // The print button of the preview: the last of its tool bar, and the first of the group it
  // shares with the page set-up.
  static QAction *printAction(QPrintPreviewDialog &dialog) {
    const auto *bar = dialog.findChild<QToolBar *>();
    if (!bar || bar->actions().isEmpty()) return nullptr;
    QAction *last = bar->actions().last();
    const QActionGroup *group = last->actionGroup();
    return group && group->actions().size() == 2 && group->actions().first() == last ? last : nullptr;
  }

  // Prints what the print dialog chose: a file through printToFile, a printer as the preview
  // does. The preview closes only when it was printed.
  void printFrom(QPrintPreviewDialog &dialog, const std::function<bool(const QString &)> &printToFile) {
    QPrintDialog choice(&printer_, &dialog);
    if (choice.exec() != QDialog::Accepted) return;
    if (printer_.outputFormat() == QPrinter::PdfFormat) {
      if (!printToFile(printer_.outputFileName())) return;
    } else if (auto *view = dialog.findChild<QPrintPreviewWidget *>()) {
      view->print();
    }
    dialog.accept();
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
