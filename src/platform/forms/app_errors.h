// The application-wide handler of errors that no window caught. The main window installs its
// own; until then (and in tests) the error is shown in the plain message box.
#pragma once

#include <exception>
#include <functional>

#include "platform/shell/scoped_seam.h"

class QObject;

namespace forms {

using ApplicationErrorHandler = std::function<void(QObject *sender, const std::exception &error)>;

// An empty handler restores the default.
void setApplicationErrorHandler(ApplicationErrorHandler handler);

// Hands an error to the installed handler; sender is the control whose event raised it.
void handleApplicationError(QObject *sender, const std::exception &error);

using ScopedApplicationErrorHandler = shell::ScopedSeam<ApplicationErrorHandler, setApplicationErrorHandler>;

}  // namespace forms
