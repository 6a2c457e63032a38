// kavrik's own start-up in the current folder, up to the main window shown with the 40
// tables open; then it ends at once. "--copies N" creates N more catch modification windows
// at start, to show that a window created but not yet needed costs next to nothing.
#include <QString>

#include <memory>
#include <vector>

#include "app/create_forms.h"
#include "app/kavrik_application.h"
#include "app/main_window.h"
#include "catchlog/catch_modify_form.h"
#include "platform/shell/hungarian.h"
#include "shown.h"

int main(int argc, char **argv) {
  app::KavrikApplication application(argc, argv);
  shell::installHungarian(application);
  app::CreateForms();
  std::vector<std::unique_ptr<TForm34>> copies;
  if (argc == 3 && QString::fromLatin1(argv[1]) == QStringLiteral("--copies"))
    for (int i = QString::fromLatin1(argv[2]).toInt(); i > 0; --i)
      copies.push_back(std::make_unique<TForm34>());
  Form1->show();
  if (Form1->startFailed()) return 1;
  startup::reportShown(*Form1);
  copies.clear();
  Form1->endProgram();
  app::FreeForms();
  return 0;
}
