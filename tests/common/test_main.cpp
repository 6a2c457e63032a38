// Shared main of every test program: headless Qt, one QApplication, GoogleTest.
#include <gtest/gtest.h>
#include <unistd.h>
#include <QApplication>
#include <QString>

#include <ostream>

// Qt keeps singletons alive until exit; leak reports of them would only hide real faults.
extern "C" const char *__asan_default_options() {
  return "detect_leaks=0";
}

void PrintTo(const QString &s, std::ostream *os) {
  *os << '"' << s.toStdString() << '"';
}

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
