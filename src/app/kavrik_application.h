// The application object of kavrik: Hungarian locale and translations, and no exception
// crossing the event loop unseen.
#pragma once

#include <QApplication>

#include <functional>
#include <memory>

#include "platform/forms/font_warm_up.h"

class QEvent;
class QObject;

namespace app {

class KavrikApplication : public QApplication {
  Q_OBJECT
 public:
  KavrikApplication(int &argc, char **argv);
  ~KavrikApplication() override;
  bool notify(QObject *receiver, QEvent *event) override;

 private:
  // The font set-up starts before the application object, on a thread of its own.
  KavrikApplication(int &argc, char **argv, std::unique_ptr<forms::FontWarmUp> fonts);

  std::unique_ptr<forms::FontWarmUp> fonts_;
};

// Delivers an event; an exception escaping its handler goes to the application's error
// handler with the receiver as sender, and the event counts as not handled.
bool deliverGuarded(QObject *receiver, const std::function<bool()> &deliver);

// Runs the program in the current directory: creates every object, shows the main window
// and runs the event loop. Returns the exit status (non-zero when the start failed).
int runKavrik(QApplication &app);

}  // namespace app
