// Modules loaded on first use: found beside the program or in the build, their functions
// resolved; a missing module or function is a clear error, not a crash.
#include "platform/shell/modules.h"
#include "platform/shell/network_module.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

TEST(Modules, TheNetworkModuleListsTheInterfaces) {
  std::vector<shell::InterfaceState> interfaces;
  shell::moduleFunction<shell::InterfacesFn>(shell::kNetworkModule, shell::kInterfaces)(interfaces);
  // Every Linux machine has its loopback interface, up.
  EXPECT_TRUE(std::any_of(interfaces.begin(), interfaces.end(),
                          [](const shell::InterfaceState &i) { return i.loopback && i.up; }));
  const int reach =
      shell::moduleFunction<shell::ReachabilityFn>(shell::kNetworkModule, shell::kReachability)();
  EXPECT_TRUE(reach == -1 || reach == 0 || reach == 1) << reach;
}

TEST(Modules, AMissingModuleOrFunctionIsAnError) {
  try {
    shell::moduleFunction(QStringLiteral("tarkolin_nincs_ilyen"), "barmi");
    FAIL() << "no error";
  } catch (const std::runtime_error &e) {
    EXPECT_NE(std::string(e.what()).find("tarkolin_nincs_ilyen"), std::string::npos) << e.what();
  }
  EXPECT_THROW(shell::moduleFunction(shell::kNetworkModule, "tarkolinNincsIlyen"), std::runtime_error);
}

}  // namespace
