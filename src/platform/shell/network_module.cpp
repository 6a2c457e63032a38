// The network module: the only code that links the network layer (see modules.h).
#include "platform/shell/network_module.h"

#include <QNetworkInformation>
#include <QNetworkInterface>

#include <type_traits>

extern "C" Q_DECL_EXPORT int tarkolinReachability() {
  if (!QNetworkInformation::instance()) QNetworkInformation::loadDefaultBackend();
  const auto *info = QNetworkInformation::instance();
  const auto reach = info ? info->reachability() : QNetworkInformation::Reachability::Unknown;
  if (reach == QNetworkInformation::Reachability::Unknown) return -1;
  return reach == QNetworkInformation::Reachability::Online ? 1 : 0;
}

extern "C" Q_DECL_EXPORT void tarkolinInterfaces(std::vector<shell::InterfaceState> &out) {
  out.clear();
  for (const QNetworkInterface &i : QNetworkInterface::allInterfaces()) {
    const auto flags = i.flags();
    out.push_back({flags.testFlag(QNetworkInterface::IsUp), flags.testFlag(QNetworkInterface::IsRunning),
                   flags.testFlag(QNetworkInterface::IsLoopBack), !i.addressEntries().isEmpty()});
  }
}

// Both ends must agree on the shapes of the two functions.
static_assert(std::is_same_v<decltype(&tarkolinReachability), shell::ReachabilityFn>);
static_assert(std::is_same_v<decltype(&tarkolinInterfaces), shell::InterfacesFn>);
