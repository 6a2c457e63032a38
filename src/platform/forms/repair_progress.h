// The window that says a damaged database file is being mended (at start, or from the repair
// window), shown for as long as the repair runs; the repair runs on a thread of its own so that
// the window paints.
#pragma once

#include <QPointer>
#include <QProgressDialog>
#include <QString>

#include <functional>

namespace forms {

class RepairProgressWindow {
 public:
  // `fileName`: the database file being mended, as the user knows it ("Tarkolin.db").
  explicit RepairProgressWindow(const QString &fileName);
  ~RepairProgressWindow();
  RepairProgressWindow(const RepairProgressWindow &) = delete;
  RepairProgressWindow &operator=(const RepairProgressWindow &) = delete;

  // Shows the window, runs `work` on a worker thread while the window paints and takes no
  // input, then closes it; what `work` threw is thrown here. `work` must not touch the
  // interface nor the program's own database connection.
  void run(const std::function<void()> &work);

  QProgressDialog *window() const { return dialog_; }

 private:
  QPointer<QProgressDialog> dialog_;
};

}  // namespace forms
