// The network module: the only code that links the network layer (see modules.h).
#include "platform/shell/network_module.h"

#include "platform/shell/background_work.h"

#include <QHostInfo>
#include <QNetworkInformation>

#include <chrono>
#include <future>
#include <memory>
#include <type_traits>

extern "C" Q_DECL_EXPORT int tarkolinReachability() {
  if (!QNetworkInformation::instance()) QNetworkInformation::loadDefaultBackend();
  const auto *info = QNetworkInformation::instance();
  const auto reach = info ? info->reachability() : QNetworkInformation::Reachability::Unknown;
  if (reach == QNetworkInformation::Reachability::Unknown) return -1;
  return reach == QNetworkInformation::Reachability::Online ? 1 : 0;
}

extern "C" Q_DECL_EXPORT bool tarkolinLookUp(const QString &host, int milliseconds) {
  // The resolver may wait far longer than a window should: it answers on a thread of its
  // own (background work, which the program's end waits for), and a late answer is dropped.
  auto answer = std::make_shared<std::promise<bool>>();
  std::future<bool> resolved = answer->get_future();
  if (!shell::startBackgroundWork([host, answer] {
        const QHostInfo info = QHostInfo::fromName(host);
        answer->set_value(info.error() == QHostInfo::NoError && !info.addresses().isEmpty());
      }))
    return false;
  return resolved.wait_for(std::chrono::milliseconds(milliseconds)) == std::future_status::ready &&
         resolved.get();
}

// Both ends must agree on the shapes of the two functions.
static_assert(std::is_same_v<decltype(&tarkolinReachability), shell::ReachabilityFn>);
static_assert(std::is_same_v<decltype(&tarkolinLookUp), shell::LookUpFn>);
