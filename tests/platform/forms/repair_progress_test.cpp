// The repair's window at start: it paints while the work runs on its own thread, closes when
// the work ends, and hands on what the work threw.
#include "platform/forms/repair_progress.h"
#include "platform/storage/storage_error.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QProgressDialog>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Notes a paint of the window, or of any of its controls, that comes while `working` holds.
class PaintWatch : public QObject {
 public:
  PaintWatch(QWidget *window, const std::atomic<bool> &working) : window_(window), working_(working) {}
  bool eventFilter(QObject *object, QEvent *event) override {
    auto *widget = qobject_cast<QWidget *>(object);
    if (event->type() == QEvent::Paint && widget && widget->window() == window_ && working_) painted = true;
    return false;
  }
  std::atomic<bool> painted{false};

 private:
  QWidget *window_;
  const std::atomic<bool> &working_;
};

TEST(RepairProgressWindow, PaintsWhileTheWorkRunsAndClosesWhenItEnds) {
  forms::RepairProgressWindow progress(QStringLiteral("Tarkolin.db"));
  QProgressDialog *window = progress.window();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->isVisible());
  std::atomic<bool> working{false};
  PaintWatch watch(window, working);
  qApp->installEventFilter(&watch);
  bool paintedWhileWorking = false;
  progress.run([&] {
    working = true;
    // The work waits for the window to paint: on the interface's own thread it never would,
    // and the deadline only keeps such a failure from hanging the run.
    const QDeadlineTimer deadline(10000);
    while (!watch.painted && !deadline.hasExpired())
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    paintedWhileWorking = watch.painted;
    working = false;
  });
  qApp->removeEventFilter(&watch);
  EXPECT_TRUE(paintedWhileWorking);
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(window->labelText().contains(QStringLiteral("Az adatbázis javítása folyamatban (Tarkolin.db)")))
      << window->labelText().toStdString();
}

TEST(RepairProgressWindow, AFailedWorkIsSaidByItsOwnErrorAndTheWindowCloses) {
  forms::RepairProgressWindow progress(QStringLiteral("M_naplo.db"));
  try {
    progress.run(
        [] { throw storage::StorageError(QStringLiteral("A sérült adatbázis fájl nem javítható.")); });
    ADD_FAILURE() << "nothing thrown";
  } catch (const storage::StorageError &e) {
    EXPECT_EQ(e.message(), QStringLiteral("A sérült adatbázis fájl nem javítható."));
  }
  EXPECT_FALSE(progress.window()->isVisible());
}

}  // namespace
