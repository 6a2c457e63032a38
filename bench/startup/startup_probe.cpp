// kavrik's own start-up in the current folder, up to the main window shown with the 40
// tables open; then it ends at once.
#include "app/create_forms.h"
#include "app/kavrik_application.h"
#include "app/main_window.h"
#include "shown.h"

int main(int argc, char **argv) {
  app::KavrikApplication application(argc, argv);
  app::installHungarian(application);
  app::CreateForms();
  Form1->show();
  if (Form1->startFailed()) return 1;
  startup::reportShown(*Form1);
  Form1->endProgram();
  app::FreeForms();
  return 0;
}
