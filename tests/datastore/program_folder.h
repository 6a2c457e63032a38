// A temporary program folder with fresh database files, made current while it lives
// (the data module looks for its files in the current directory).
#pragma once

#include "datastore/database_files.h"

#include <QDir>
#include <QTemporaryDir>

class ProgramFolder {
 public:
  explicit ProgramFolder(bool withFiles = true) : previous_(QDir::currentPath()) {
    if (withFiles) datastore::createDatabaseFiles(dir_.path());
    QDir::setCurrent(dir_.path());
  }
  ~ProgramFolder() { QDir::setCurrent(previous_); }
  ProgramFolder(const ProgramFolder &) = delete;
  ProgramFolder &operator=(const ProgramFolder &) = delete;

  QString path() const { return dir_.path(); }
  QString file(const QString &name) const { return QDir(dir_.path()).filePath(name); }

 private:
  QTemporaryDir dir_;
  QString previous_;
};
