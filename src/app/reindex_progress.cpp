#include "app/reindex_progress.h"

#include <QCoreApplication>
#include <QProgressDialog>

#include <algorithm>

namespace app {

namespace {
constexpr int kSteps = 1000;
}

ReindexProgressWindow::ReindexProgressWindow(QWidget *parent) : parent_(parent) {}

ReindexProgressWindow::~ReindexProgressWindow() {
  delete dialog_;
}

void ReindexProgressWindow::report(qint64 done, qint64 total) {
  if (!dialog_) {
    dialog_ = new QProgressDialog(parent_);
    dialog_->setObjectName(QStringLiteral("ReindexProgress"));
    dialog_->setWindowTitle(QStringLiteral("Adatbázis frissítése:"));
    dialog_->setLabelText(
        QStringLiteral("Az adatállományok indexeinek átrendezése a magyar ábécérend szerint..."));
    // The re-index runs to its end in one transaction: there is nothing to cancel.
    dialog_->setCancelButton(nullptr);
    dialog_->setWindowModality(Qt::ApplicationModal);
    dialog_->setMinimumDuration(kMomentMs);
    dialog_->setMinimumWidth(420);
    dialog_->setRange(0, kSteps);
    dialog_->setValue(0);
    clock_.start();
  }
  const int step = total > 0 ? int(std::clamp<qint64>(done * kSteps / total, 0, kSteps)) : 0;
  // A new value shows the window when the work looks like lasting, and lets it paint.
  if (step != dialog_->value()) {
    dialog_->setValue(step);
    return;
  }
  // One large index gives no new value for a while: the window still shows and paints.
  if (!dialog_->isVisible() && clock_.elapsed() >= kMomentMs) dialog_->show();
  if (dialog_->isVisible()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace app
