// kavrik: the angling diary's main program. It takes no command-line option; the program
// folder is the current directory.
#include "app/kavrik_application.h"

int main(int argc, char **argv) {
  app::KavrikApplication application(argc, argv);
  app::installHungarian(application);
  return app::runKavrik(application);
}
