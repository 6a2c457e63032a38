// The baseline: a bare Qt window of the main window's size, shown and painted.
#include <QApplication>
#include <QMainWindow>

#include "shown.h"

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  QMainWindow w;
  w.resize(862, 640);
  w.show();
  startup::reportShown(w);
  return 0;
}
