// veltrin: the slideshow program that kavrik starts with a picture folder and the launch token.
#include <QApplication>
#include <QScreen>

#include "platform/shell/hungarian.h"
#include "slideshow/view/main_form.h"
#include "slideshow/view/veltrin_seams.h"

namespace {

// What no code caught goes to the application's error report instead of ending the process.
class TVeltrinApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject *receiver, QEvent *event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (...) {
      veltrin::handleException(std::current_exception());
      return false;
    }
  }
};

}  // namespace

int main(int argc, char **argv) {
  TVeltrinApplication app(argc, argv);
  QApplication::setApplicationName("Ovta - Veltrin");
  shell::installHungarian(app);

  TMainForm form(app.arguments().mid(1));
  // A refused start, or a folder without pictures, ends the program after its message.
  if (form.endRequested()) return 0;
  if (const QScreen *screen = QGuiApplication::primaryScreen()) form.fitToScreen(screen->availableGeometry());
  form.show();
  return app.exec();
}
