#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "DemoGame.h"
#include "DemoTypes.h"
#include "DemoWorld.h"
#include "WinDemo.h"
#include "Library/Core/IObserver.h"
#include "Library/Core/NotifyMessage.h"
#include "Library/Core/NotifySubscription.h"
#include "Library/Core/SysNotify.h"
#include "OrbitSimulation.h"
#include "common/GpuFixture.h"
#include "common/LogCapture.h"
#include "common/Screenshot.h"
#include "platform/ui/EventSystem.h"

namespace crisp::testing {
namespace {

using demo::OrbitSimulation;

// The demo's types compiled into this program, registered once.
class DemoGameWorld : public DemoWorld {
 public:
  explicit DemoGameWorld(int width = 640, int height = 360, bool windowManager = true) : DemoWorld(width, height, windowManager) {
    static const bool registered = (demo::RegisterDemoTypes(), true);
    (void)registered;
  }
  demo::DemoGame* StartDemo() {
    platform::GameObject* entry = StartGame();
    return entry != nullptr ? entry->GetComponent<demo::DemoGame>() : nullptr;
  }
  demo::WinDemo* DemoWindow() const { return dynamic_cast<demo::WinDemo*>(Window()); }
};

double Radius(const crisp::FixedPointVector2& p) { return std::hypot(static_cast<double>(p.x), static_cast<double>(p.y)); }

// Kinetic plus potential energy of the softened system (G = 1), in double: a check, not the model.
double Energy(const OrbitSimulation& simulation) {
  const auto& bodies = simulation.bodies();
  double energy = 0;
  for (int i = 0; i < OrbitSimulation::kBodies; ++i) {
    const double m = static_cast<double>(bodies[i].mass);
    const double vx = static_cast<double>(bodies[i].velocity.x), vy = static_cast<double>(bodies[i].velocity.y);
    energy += 0.5 * m * (vx * vx + vy * vy);
    for (int j = i + 1; j < OrbitSimulation::kBodies; ++j) {
      const double dx = static_cast<double>(bodies[j].position.x - bodies[i].position.x);
      const double dy = static_cast<double>(bodies[j].position.y - bodies[i].position.y);
      energy -= m * static_cast<double>(bodies[j].mass) / std::sqrt(dx * dx + dy * dy + 1.0 / 400);
    }
  }
  return energy;
}

TEST(OrbitSimulationTest, StepsGiveTheSameBitsHoweverTheyAreBatchedAndTheOrbitsHold) {
  OrbitSimulation whole, batched;
  whole.Advance(3000);
  for (int i = 0; i < 30; ++i) batched.Advance(100);
  EXPECT_EQ(whole.Digest(), batched.Digest());
  EXPECT_EQ(whole.steps(), 3000);
  // Pinned: any change to the fixed-point arithmetic or the force law shows here first.
  EXPECT_EQ(OrbitSimulation().Digest(), "df72863ae4f350dda2e61ed3ad25f4a6");
  EXPECT_EQ(whole.Digest(), "cdffb23e7f7c8e5155e43b14f47c1ef4");

  // Over more than three turns of the inner planet: the energy holds (the force law and the
  // integrator are right), every planet stays bound, the star stays near the centre (zero total
  // momentum).
  const double start[] = {0, 1.0, 1.6, 2.5};
  OrbitSimulation run;
  const double energy = Energy(run);
  for (int chunk = 0; chunk < 30; ++chunk) {
    run.Advance(100);
    EXPECT_NEAR(Energy(run), energy, 0.01 * std::abs(energy)) << "step " << run.steps();
    EXPECT_LT(Radius(run.bodies()[0].position), 0.1);
    for (int i = 1; i < OrbitSimulation::kBodies; ++i) {
      EXPECT_NEAR(Radius(run.bodies()[i].position), start[i], 0.4 * start[i]) << run.bodies()[i].name << " at step " << run.steps();
    }
  }
}

// The names of the framework's notifications, in order.
class NotificationNames : public IObserver {
 public:
  void OnNotify(NotifyMessage* message) override { names.push_back(message->name()); }
  std::vector<std::string> names;
};

// No graphics device: the game runs its window without pictures, as on a server.
TEST(DemoGameTest, RunsHeadlessWithItsWindowAndEndsByItselfWithCodeZero) {
  DemoGameWorld world;
  NotificationNames notifications;
  NotifySubscription subscription(SysNotify::NotifyIdSystem, &notifications);
  demo::DemoGame* game = world.StartDemo();
  ASSERT_NE(game, nullptr);
  const int frames = game->quitAfterFrames;
  ASSERT_GT(frames, 60);
  world.StepFrames(1);
  // Its window opened, then the launcher's loading display was told to end.
  const auto opened = std::find(notifications.names.begin(), notifications.names.end(), "MsgOnOpenWindow");
  EXPECT_NE(opened, notifications.names.end());
  EXPECT_NE(std::find(opened, notifications.names.end(), "MsgOnStopLoading"), notifications.names.end());
  world.StepFrames(frames - 2);
  EXPECT_FALSE(platform::Application::IsQuitRequested());
  demo::WinDemo* window = world.DemoWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->IsOpen());
  world.StepFrames(1);
  EXPECT_TRUE(platform::Application::IsQuitRequested());
  EXPECT_EQ(platform::Application::ExitCode(), 0);
  EXPECT_EQ(game->simulation().steps(), static_cast<std::int64_t>(frames) * game->stepsPerFrame * game->speed);
  OrbitSimulation replay;
  replay.Advance(game->simulation().steps());
  EXPECT_EQ(replay.Digest(), game->simulation().Digest());
  const std::string& state = window->binding()->textState->text();
  EXPECT_NE(state.find("step " + std::to_string(game->simulation().steps())), std::string::npos) << state;
  EXPECT_NE(state.find("digest " + replay.Digest()), std::string::npos) << state;
}

TEST(DemoGameTest, WithoutItsWindowItSaysWhyAndStillRunsToItsEnd) {
  DemoGameWorld world(640, 360, false);
  LogCapture log;
  demo::DemoGame* game = world.StartDemo();
  ASSERT_NE(game, nullptr);
  world.StepFrames(game->quitAfterFrames);
  EXPECT_TRUE(log.ContainsPart("demo game: no window manager"));
  EXPECT_TRUE(log.ContainsPart("did not open; running without it"));
  EXPECT_EQ(game->window(), nullptr);
  EXPECT_TRUE(platform::Application::IsQuitRequested());
  EXPECT_EQ(platform::Application::ExitCode(), 0);
  EXPECT_EQ(game->simulation().steps(), static_cast<std::int64_t>(game->quitAfterFrames) * game->stepsPerFrame * game->speed);
}

class DemoGameScreenTest : public GpuFixture {
 protected:
  void Click(DemoGameWorld& world, platform::Vector2 at) {
    platform::InputFeed::MouseClick(at);
    world.StepFrames(2);
  }
};

TEST_F(DemoGameScreenTest, TheWindowDrawsTheSystemAndItsButtonAndSliderSteerIt) {
  DemoGameWorld world;  // 640 x 360: the 1280 x 720 layout at half scale
  demo::DemoGame* game = world.StartDemo();
  ASSERT_NE(game, nullptr);
  world.StepFrames(90);
  ASSERT_NE(world.DemoWindow(), nullptr);
  UiCapture capture;
  const platform::Image frame = capture.Render();
  SaveForViewing(frame, CRISP_SCREENSHOT_DIR, "demo_game");
  const ScreenshotResult match = CompareWithReference(frame, DemoReferenceFrame(), CRISP_SCREENSHOT_DIR, 16, 300);
  EXPECT_TRUE(match.matches) << match.message;

  // Pause (the button's centre: 680 + 28 + 100, 40 + 160 + 28 at half scale): the steps stop.
  const platform::Vector2 pause(404, 114);
  Click(world, pause);
  ASSERT_TRUE(game->paused());
  const std::int64_t held = game->simulation().steps();
  world.StepFrames(10);
  EXPECT_EQ(game->simulation().steps(), held);
  EXPECT_EQ(world.DemoWindow()->binding()->textPause->text(), "Resume");
  Click(world, pause);
  EXPECT_FALSE(game->paused());
  EXPECT_EQ(world.DemoWindow()->binding()->textPause->text(), "Pause");

  // The slider runs 1..8 over 504 units from (708, 100): a click at 5/7 of it asks for speed 6.
  Click(world, platform::Vector2((708 + 504 * 5.0f / 7.0f) / 2, (40 + 60 + 10) / 2.0f));
  EXPECT_EQ(game->speed, 6);
  const std::int64_t before = game->simulation().steps();
  world.StepFrames(1);
  EXPECT_EQ(game->simulation().steps() - before, game->stepsPerFrame * 6);
  EXPECT_NE(world.DemoWindow()->binding()->textSpeed->text().find("x6"), std::string::npos);
}

}  // namespace
}  // namespace crisp::testing
