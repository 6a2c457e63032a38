// The window that shows how far the re-index of a database made in another version of
// the text order has got, once it takes longer than a moment.
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>
#include <QtGlobal>

class QWidget;

namespace app {

// Fed with the rows re-indexed so far and in all (the storage's re-index progress); the
// window is made on the first report and shows itself only when the work lasts.
class ReindexProgressWindow {
 public:
  static constexpr int kMomentMs = 500;

  explicit ReindexProgressWindow(QWidget *parent);
  ~ReindexProgressWindow();
  ReindexProgressWindow(const ReindexProgressWindow &) = delete;
  ReindexProgressWindow &operator=(const ReindexProgressWindow &) = delete;

  void report(qint64 done, qint64 total);
  QProgressDialog *window() const { return dialog_; }

 private:
  QWidget *parent_;
  QPointer<QProgressDialog> dialog_;
  QElapsedTimer clock_;
};

}  // namespace app
