// The online test double of the map tests.
#pragma once

#include "platform/shell/seams.h"

// Answers the online test as told, counts how often it was asked and keeps the server.
class CountingOnlineProbe : public shell::OnlineProbe {
 public:
  bool isOnline(const QString &s) override {
    ++calls;
    server = s;
    return online;
  }
  bool online = true;
  int calls = 0;
  QString server;
};
