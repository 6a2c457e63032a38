// The boundary between the online test and the module that links the network layer (see
// modules.h).
#pragma once

#include <QString>

#include "platform/shell/seams.h"

namespace shell {

inline const QString kNetworkModule = QStringLiteral("tarkolin_network");

// What the platform says of the connection: -1 cannot tell, 0 offline, 1 online.
using ReachabilityFn = int (*)();
inline constexpr char kReachability[] = "tarkolinReachability";

// Whether the host name resolves within the milliseconds; false on any failure.
using LookUpFn = bool (*)(const QString &host, int milliseconds);
inline constexpr char kLookUp[] = "tarkolinLookUp";

}  // namespace shell
