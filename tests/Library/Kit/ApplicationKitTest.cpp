// Kits on the platform's application services: data path, shared random generator, quit.
#include <gtest/gtest.h>

#include <set>

#include "Library/Kit/ApplicationKit.h"
#include "Library/Kit/PathKit.h"
#include "Library/Kit/RandomKit.h"
#include "common/TempDir.h"
#include "platform/app/Application.h"
#include "platform/app/Random.h"
#include "platform/app/StartupHooks.h"

namespace crisp {
namespace {

TEST(PathKitTest, StartupHookCapturesThePersistentDataPath) {
  testing::TempDir dir;
  platform::Application::OverridePersistentDataPath(dir.str());
  // Hooks are shared by the whole process. Clearing them before and after keeps those of other
  // tests from running here and this one from running elsewhere.
  platform::StartupHooks::Reset();
  PathKit::persistentDataPath.clear();
  PathKit::RegisterStartupHook();
  // Registering alone captures nothing; the path is filled when the startup phase runs.
  EXPECT_EQ(PathKit::persistentDataPath, "");
  platform::StartupHooks::Run(platform::StartupPhase::AfterAssembliesLoaded);
  EXPECT_EQ(PathKit::persistentDataPath, platform::Application::persistentDataPath());
  EXPECT_FALSE(PathKit::persistentDataPath.empty());
  platform::StartupHooks::Reset();
}

// Seeding twice with the same value makes the generator repeat itself. If either call with equal
// bounds had drawn, the value read afterwards would be the second of the sequence.
TEST(RandomKitTest, RangesStayInBoundsAndEqualBoundsDoNotDraw) {
  platform::Random::InitState(1234);
  float untouched = platform::Random::value();
  platform::Random::InitState(1234);
  EXPECT_EQ(RandomKit::Range(5, 5), 5);
  EXPECT_EQ(RandomKit::Range(2.5f, 2.5f), 2.5f);
  EXPECT_EQ(platform::Random::value(), untouched);  // neither call drew

  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    // The upper bound is excluded for integers, so only -2, -1, 0, 1 and 2 can come up, five
    // values in all. For floats the upper bound itself is accepted.
    int v = RandomKit::Range(-2, 3);
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 3);
    seen.insert(v);
    float f = RandomKit::Range(1.0f, 2.0f);
    ASSERT_GE(f, 1.0f);
    ASSERT_LE(f, 2.0f);
  }
  EXPECT_EQ(seen.size(), 5u);
}

TEST(ApplicationKitTest, QuitRequestsTheExitCode) {
  // The quit request is global state, so it is cleared here and again at the end.
  platform::Application::ClearQuitRequest();
  ApplicationKit::Quit(3);
  EXPECT_TRUE(platform::Application::IsQuitRequested());
  EXPECT_EQ(platform::Application::ExitCode(), 3);
  platform::Application::ClearQuitRequest();
}

}  // namespace
}  // namespace crisp
