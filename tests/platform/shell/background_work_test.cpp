// Background work and the program's end: the end waits for work still running, a bounded
// while, and a run ends with its own status whatever its work does.
#include "platform/shell/background_work.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <chrono>
#include <thread>

namespace {

// A run of this test program of its own, started by the test below: background work that
// takes TARKOLIN_WORK_MS and then leaves a mark in TARKOLIN_WORK_MARK, and the program ended
// at once.
TEST(BackgroundWork, ChildEndsWhileWorkRuns) {
  const QByteArray work = qgetenv("TARKOLIN_WORK");
  if (work.isEmpty()) GTEST_SKIP() << "run by TheEndWaitsForRunningWorkABoundedWhile";
  if (qEnvironmentVariableIsSet("TARKOLIN_WORK_WAIT_MS"))
    shell::setBackgroundWorkWait(
        std::chrono::milliseconds(qEnvironmentVariableIntValue("TARKOLIN_WORK_WAIT_MS")));
  const int ms = qEnvironmentVariableIntValue("TARKOLIN_WORK_MS");
  const QString mark = qEnvironmentVariable("TARKOLIN_WORK_MARK");
  const bool started = shell::startBackgroundWork([ms, mark] {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    QFile f(mark);
    if (f.open(QIODevice::WriteOnly)) f.write("done");
  });
  EXPECT_TRUE(started);
  EXPECT_EQ(shell::backgroundWorkRunning(), 1);
  if (work == "refused") {  // once the end has begun, no work starts
    shell::setBackgroundWorkWait(std::chrono::milliseconds(0));
    EXPECT_FALSE(shell::endBackgroundWork());
    EXPECT_TRUE(shell::backgroundWorkEnding());
    EXPECT_FALSE(shell::startBackgroundWork([] {}));
  }
  if (work == "fail") ADD_FAILURE() << "a failed run, as asked";
}

TEST(BackgroundWork, TheEndWaitsForRunningWorkABoundedWhile) {
  struct Case {
    const char *what;
    const char *work;
    int workMs;
    int waitMs;  // 0: the program's own
    int exitCode;
    bool done;   // the work got to its end before the process did
    int mostMs;  // the longest the run may take
  };
  const Case cases[] = {
      {"work shorter than the wait", "plain", 700, 0, 0, true, 40000},
      {"work longer than the wait", "plain", 60000, 200, 0, false, 20000},
      {"failed run, work longer than the wait", "fail", 60000, 200, 1, false, 20000},
      {"work asked for after the end began", "refused", 60000, 0, 0, false, 20000},
  };
  QTemporaryDir marks;
  int made = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const QString mark = QDir(marks.path()).filePath(QString("mark-%1").arg(++made));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TARKOLIN_WORK", c.work);
    env.insert("TARKOLIN_WORK_MS", QString::number(c.workMs));
    env.insert("TARKOLIN_WORK_MARK", mark);
    if (c.waitMs > 0) env.insert("TARKOLIN_WORK_WAIT_MS", QString::number(c.waitMs));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=BackgroundWork.ChildEndsWhileWorkRuns"});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), c.exitCode) << output.toStdString();
    EXPECT_LT(clock.elapsed(), c.mostMs);
    EXPECT_EQ(QFile::exists(mark), c.done);
  }
}

}  // namespace
