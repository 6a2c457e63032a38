#include "app/kavrik_application.h"

#include <stdexcept>

#include "app/create_forms.h"
#include "app/main_window.h"
#include "platform/forms/app_errors.h"
#include "platform/forms/deferred_icon_style.h"

namespace app {

KavrikApplication::KavrikApplication(int &argc, char **argv)
    : KavrikApplication(argc, argv, std::make_unique<forms::FontWarmUp>()) {}

KavrikApplication::KavrikApplication(int &argc, char **argv, std::unique_ptr<forms::FontWarmUp> fonts)
    : QApplication(argc, argv), fonts_(std::move(fonts)) {
  setStyle(new forms::DeferredIconStyle);
  fonts_->applicationReady();
}

// The font thread is done with Qt before the application object goes.
KavrikApplication::~KavrikApplication() {
  fonts_.reset();
}

bool KavrikApplication::notify(QObject *receiver, QEvent *event) {
  return deliverGuarded(receiver, [&] { return QApplication::notify(receiver, event); });
}

bool deliverGuarded(QObject *receiver, const std::function<bool()> &deliver) {
  try {
    return deliver();
  } catch (const std::exception &e) {
    forms::handleApplicationError(receiver, e);
  } catch (...) {
    forms::handleApplicationError(receiver, std::runtime_error("Ismeretlen hiba történt !!!"));
  }
  return false;
}

int runKavrik(QApplication &app) {
  CreateForms();
  Form1->show();
  // A start that could not open the database has told the user and ends at once.
  const int status = Form1->startFailed() ? 1 : app.exec();
  FreeForms();
  return status;
}

}  // namespace app
