// The frame of a window of fixed size, as the platform draws a single border: a title bar
// with the system menu, the minimise button and the close box, and no maximise button.
// Inline, so that veltrin's window takes it without the rest of the forms library.
#pragma once

#include <QWidget>

namespace forms {

inline constexpr Qt::WindowFlags kFixedFrameHints = Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                    Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                                    Qt::WindowCloseButtonHint;

// A window that opens over another: every window but a program's main window.
inline void useFixedDialogFrame(QWidget *window) {
  window->setWindowFlags(Qt::Dialog | kFixedFrameHints);
}

// A program's main window.
inline void useFixedMainWindowFrame(QWidget *window) {
  window->setWindowFlags(Qt::Window | kFixedFrameHints);
}

}  // namespace forms
