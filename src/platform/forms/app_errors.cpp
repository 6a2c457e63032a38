/*
 * Holds one process-wide error handler that can be replaced at any time; handleApplicationError
 * calls it, or without one shows the exception's what() text as a plain message.
 */
#include "platform/forms/app_errors.h"

#include <QString>

#include "platform/forms/messages.h"

namespace forms {

namespace {
ApplicationErrorHandler &handlerSlot() {
  static ApplicationErrorHandler h;
  return h;
}
}  // namespace

void setApplicationErrorHandler(ApplicationErrorHandler handler) {
  handlerSlot() = std::move(handler);
}

void handleApplicationError(QObject *sender, const std::exception &error) {
  if (auto &h = handlerSlot()) {
    h(sender, error);
    return;
  }
  showPlain(QString::fromUtf8(error.what()));
}

}  // namespace forms
