// The Hungarian set-up both programs make before their first window: the locale and Qt's
// own texts, so that the platform's boxes, buttons and dialogs read as the program does.
#pragma once

class QCoreApplication;

namespace shell {

// The Hungarian locale as default and Qt's Hungarian translations for the platform's own
// dialogs and buttons, with the few file dialog texts the translations lack; false when the
// translations are not installed.
bool installHungarian(QCoreApplication &app);

}  // namespace shell
