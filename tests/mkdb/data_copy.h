// A writable copy of the shipped reference data folder, to be broken one way per test.
#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class DataCopy {
 public:
  DataCopy() {
    QDirIterator it(QStringLiteral(TARKOLIN_REFDATA_DIR), QDir::Files, QDirIterator::Subdirectories);
    const QDir source(QStringLiteral(TARKOLIN_REFDATA_DIR));
    while (it.hasNext()) {
      const QString from = it.next();
      const QString to = file(source.relativeFilePath(from));
      QDir().mkpath(QFileInfo(to).path());
      EXPECT_TRUE(QFile::copy(from, to)) << to.toStdString();
      QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
    }
  }

  QString path() const { return dir_.path(); }
  QString file(const QString &relative) const { return QDir(dir_.path()).filePath(relative); }

  QByteArray read(const QString &relative) const {
    QFile f(file(relative));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }
  void write(const QString &relative, const QByteArray &bytes) const {
    QFile f(file(relative));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }
  // Replaces the first occurrence of `from`, which must be there.
  void replace(const QString &relative, const QByteArray &from, const QByteArray &to) const {
    QByteArray bytes = read(relative);
    const qsizetype at = bytes.indexOf(from);
    ASSERT_GE(at, 0) << from.toStdString();
    write(relative, bytes.replace(at, from.size(), to));
  }
  // The line (from 1) on which `prefix` starts a line, counted on CR LF.
  int lineOf(const QString &relative, const QByteArray &prefix) const {
    const QList<QByteArray> lines = read(relative).split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i)
      if (lines[i].startsWith(prefix)) return int(i) + 1;
    return 0;
  }

 private:
  QTemporaryDir dir_;
};
