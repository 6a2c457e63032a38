// The distribution windows inside the whole program: statements run behind the program's
// back, a window opened by its command while the steps run in it, and a window the steps
// open modally.
#pragma once

#include "kavrik_fixture.h"
#include "platform/forms/form_base.h"
#include "user_input.h"

#include <sqlite3.h>

#include <QPushButton>
#include <QTimer>

#include <functional>

class DistributionProgram : public KavrikTest {
 protected:
  static void exec(const char *sql) {
    char *error = nullptr;
    const int rc = sqlite3_exec(DataModule2->TdbDatabase1->handle(), sql, nullptr, nullptr, &error);
    ASSERT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
  }

  // Opens the window by its command, runs the steps while it shows, then closes it by its
  // button (or by the close box).
  void inWindow(const char *command, forms::TFormBase *form, QPushButton *closeButton,
                const std::function<void()> &steps, bool byCloseBox = false) {
    bool ran = false;
    QTimer::singleShot(0, form, [&] {
      EXPECT_TRUE(form->isVisible());
      steps();
      ran = true;
      if (byCloseBox)
        form->close();
      else
        click(closeButton);
    });
    action(command)->trigger();
    EXPECT_TRUE(ran) << command << " did not open its window";
  }

  // Runs the check in the modal window that the trigger opens, then closes it.
  static void inModal(forms::TFormBase *modal, const std::function<void()> &trigger,
                      const std::function<void()> &check) {
    bool shown = false;
    QTimer::singleShot(0, modal, [&] {
      shown = modal->isVisible();
      check();
      modal->close();
    });
    trigger();
    EXPECT_TRUE(shown) << modal->objectName().toStdString() << " did not show";
  }
};
