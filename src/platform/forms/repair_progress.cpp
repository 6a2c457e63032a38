#include "platform/forms/repair_progress.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QThread>

#include <exception>
#include <memory>

namespace forms {

RepairProgressWindow::RepairProgressWindow(const QString &fileName) {
  // It stands on its own: at start no window of the program shows yet, and later it is modal
  // over every window.
  dialog_ = new QProgressDialog;
  dialog_->setObjectName(QStringLiteral("RepairProgress"));
  dialog_->setWindowTitle(QStringLiteral("Adatbázis javítása:"));
  dialog_->setLabelText(
      QStringLiteral("Az adatbázis javítása folyamatban (%1)...\nKérem, várjon, amíg a javítás véget ér.")
          .arg(fileName));
  // The repair reports no steps and cannot be stopped half way: a busy bar and no cancel.
  dialog_->setCancelButton(nullptr);
  dialog_->setRange(0, 0);
  dialog_->setWindowModality(Qt::ApplicationModal);
  dialog_->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  dialog_->setMinimumWidth(420);
  dialog_->setAutoClose(false);
  dialog_->setAutoReset(false);
  // Set up hidden: a progress dialog otherwise shows itself after its minimum duration.
  dialog_->reset();
  dialog_->hide();
}

RepairProgressWindow::~RepairProgressWindow() {
  delete dialog_;
}

void RepairProgressWindow::run(const std::function<void()> &work) {
  dialog_->show();
  std::exception_ptr failure;
  std::unique_ptr<QThread> worker(QThread::create([&work, &failure] {
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
  }));
  // The window paints and the busy bar moves; the user's input waits for the repair's end. Not
  // a nested event loop: one would return at once after the application was asked to quit.
  bool done = false;
  QObject context;
  QObject::connect(
      worker.get(), &QThread::finished, &context, [&done] { done = true; }, Qt::QueuedConnection);
  worker->start();
  while (!done)
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
  worker->wait();
  dialog_->hide();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace forms
