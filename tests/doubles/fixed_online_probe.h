// The online test double: online or offline, as told.
#pragma once

#include "platform/shell/seams.h"

namespace shell {

class FixedOnlineProbe : public OnlineProbe {
 public:
  explicit FixedOnlineProbe(bool online) : online_(online) {}
  bool isOnline(const QString &) override { return online_; }

 private:
  bool online_;
};

}  // namespace shell
