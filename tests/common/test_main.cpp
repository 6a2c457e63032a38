// Shared main of every test program: headless Qt, one QApplication, GoogleTest.
#include <gtest/gtest.h>
#include <unistd.h>
#include <QApplication>
#include <QString>

#include <ostream>

// Qt keeps singletons alive until exit; leak reports of them would only hide real faults.
// The web engine's own code deletes objects through pointers of another size, which the
// sanitizer would stop at in the programs that start it.
extern "C" const char *__asan_default_options() {
#ifdef TARKOLIN_TEST_STARTS_WEB_ENGINE
  return "detect_leaks=0:new_delete_type_mismatch=0";
#else
  return "detect_leaks=0";
#endif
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
