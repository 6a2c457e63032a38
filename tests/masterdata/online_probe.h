// The online test double of the map tests.
#pragma once

#include "platform/shell/seams.h"

// Answers the online test as told and counts how often it was asked.
class CountingOnlineProbe : public shell::OnlineProbe {
 public:
  bool isOnline() override {
    ++calls;
    return online;
  }
  bool online = true;
  int calls = 0;
};
