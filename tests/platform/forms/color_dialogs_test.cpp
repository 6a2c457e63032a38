/*
 * Tests chooseColor, first through a scripted seam and then through the platform's colour dialog.
 * The scripted answers are used up in the order they were queued, and each call's preset colour is
 * recorded. A call with no answer left goes to onUnscripted and gives nothing.
 */
#include <gtest/gtest.h>

#include "platform/forms/color_dialogs.h"
#include "scripted_color_dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QTimer>

using namespace forms;

TEST(ColorDialogs, ScriptRecordsPresetsAndAnswersInOrder) {
  ScriptedColorDialogs dialogs;
  ScopedColorDialogs guard(dialogs);
  dialogs.choose(QColor(10, 20, 30));
  dialogs.cancel();
  EXPECT_EQ(chooseColor(nullptr, Qt::black), QColor(10, 20, 30));
  EXPECT_EQ(chooseColor(nullptr, QColor(0, 128, 192)), std::nullopt);
  EXPECT_EQ(dialogs.presets, (std::vector<QColor>{QColor(Qt::black), QColor(0, 128, 192)}));
  EXPECT_EQ(dialogs.unusedAnswers(), 0u);

  int unscripted = 0;
  dialogs.onUnscripted = [&](const QColor &) { ++unscripted; };
  // Both queued answers are used, so this third call is unscripted.
  EXPECT_EQ(chooseColor(nullptr, Qt::white), std::nullopt);
  EXPECT_EQ(unscripted, 1);
}

// The real seam opens the platform's colour dialog preset with the colour; confirming gives
// the colour chosen in it, cancelling gives nothing.
TEST(ColorDialogs, RealDialogIsPresetAndAnswersOkAndCancel) {
  for (const bool accept : {true, false}) {
    SCOPED_TRACE(accept ? "OK" : "cancel");
    QColor preset;
    // A zero-delay timer fires once the modal dialog's own event loop runs, so the dialog can be
    // read and answered from inside it.
    QTimer::singleShot(0, [&] {
      if (auto *d = qobject_cast<QColorDialog *>(QApplication::activeModalWidget())) {
        preset = d->currentColor();
        d->setCurrentColor(QColor(1, 2, 3));
        accept ? d->accept() : d->reject();
      }
    });
    const auto chosen = chooseColor(nullptr, QColor(0, 128, 192));
    EXPECT_EQ(preset, QColor(0, 128, 192));
    if (accept)
      EXPECT_EQ(chosen, QColor(1, 2, 3));
    else
      EXPECT_EQ(chosen, std::nullopt);
  }
}
