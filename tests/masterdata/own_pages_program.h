// The whole program with the map pages' data folder (XDG_DATA_HOME) in a temporary folder of
// the test's own; the folder it had before is put back afterwards.
#pragma once

#include "kavrik_fixture.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

class OwnPagesProgram : public KavrikTest {
 protected:
  void SetUp() override {
    previousDataHome_ = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QDir(pages_.path()).filePath(QStringLiteral("data")).toLocal8Bit());
    KavrikTest::SetUp();
  }
  void TearDown() override {
    KavrikTest::TearDown();
    qputenv("XDG_DATA_HOME", previousDataHome_);
  }

  QTemporaryDir pages_;

 private:
  QByteArray previousDataHome_;
};
