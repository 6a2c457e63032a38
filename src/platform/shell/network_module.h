// The boundary between the online test and the module that links the network layer (see
// modules.h).
#pragma once

#include <QString>

#include <vector>

#include "platform/shell/seams.h"

namespace shell {

inline const QString kNetworkModule = QStringLiteral("tarkolin_network");

// What the platform says of the connection: -1 cannot tell, 0 offline, 1 online.
using ReachabilityFn = int (*)();
inline constexpr char kReachability[] = "tarkolinReachability";

// The computer's network interfaces.
using InterfacesFn = void (*)(std::vector<InterfaceState> &out);
inline constexpr char kInterfaces[] = "tarkolinInterfaces";

}  // namespace shell
