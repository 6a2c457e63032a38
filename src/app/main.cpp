// kavrik: the angling diary's main program. It takes no command-line option; the program
// folder is the current directory.
#include "app/kavrik_application.h"
#include "platform/shell/hungarian.h"

#include <unistd.h>

int main(int argc, char **argv) {
  // The map pages' web engine needs both before the application object exists; without
  // them it ends the whole process when it first starts (it refuses its sandbox as root).
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  app::KavrikApplication application(argc, argv);
  shell::installHungarian(application);
  return app::runKavrik(application);
}
