/*
 * Returns the named function of a module by trying the program's folder and then the build's
 * folder, stopping at the first that loads and exports it.
 */
#include "platform/shell/modules.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

#include <stdexcept>

namespace shell {

QFunctionPointer moduleFunction(const QString &module, const char *function) {
  QString problem;
  for (const QString &dir : {QCoreApplication::applicationDirPath(), QStringLiteral(TARKOLIN_MODULE_DIR)}) {
    QLibrary lib(QDir(dir).filePath(module));
    if (!lib.load()) {
      problem = lib.errorString();
      continue;
    }
    if (QFunctionPointer f = lib.resolve(function)) return f;
    // A module that loads but lacks the function also records why, and the next folder is tried.
    problem = lib.errorString();
  }
  throw std::runtime_error(
      QStringLiteral("A program egy része (%1) nem tölthető be: %2 !!!").arg(module, problem).toStdString());
}

}  // namespace shell
