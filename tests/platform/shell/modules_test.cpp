// Modules loaded on first use: found beside the program or in the build, their functions
// resolved; a missing module or function is a clear error, not a crash.
#include "platform/shell/modules.h"
#include "platform/shell/network_module.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

TEST(Modules, TheNetworkModuleAnswersItsTwoQuestions) {
  const auto lookUp = shell::moduleFunction<shell::LookUpFn>(shell::kNetworkModule, shell::kLookUp);
  // Every machine resolves its own loopback name; a name under ".invalid" never resolves.
  EXPECT_TRUE(lookUp(QStringLiteral("localhost"), shell::kOnlineLookUpMs));
  EXPECT_FALSE(lookUp(QStringLiteral("tarkolin.invalid"), shell::kOnlineLookUpMs));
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
