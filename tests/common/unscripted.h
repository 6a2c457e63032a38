// A question or file dialog that no test step answers is a failure, not a silent "No" or
// cancel.
#pragma once

#include <gtest/gtest.h>

#include "platform/forms/file_dialogs.h"
#include "platform/forms/messages.h"
#include "scripted_file_dialogs.h"

inline void failUnscripted(forms::ScriptedMessages &messages) {
  messages.onUnscripted = [](const forms::ScriptedMessages::Shown &s) {
    ADD_FAILURE() << "unscripted question: " << s.text.toStdString();
  };
}

inline void failUnscripted(forms::ScriptedFileDialogs &dialogs) {
  dialogs.onUnscripted = [](const forms::FileDialogRequest &) { ADD_FAILURE() << "unscripted file dialog"; };
}
