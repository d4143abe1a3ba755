// The asynchronous queues: merging, priorities, worker slots, and the shared bundle loads in flight.
#include <gtest/gtest.h>

#include <any>

#include "platform/core/GameObject.h"
#include "tests/Library/Assets/AssetServiceFixture.h"

namespace crisp {
namespace {

// Requests go out through LoadAssetAsync, and callbacks made by Record append one Answer per
// reply, so the list keeps the order in which the service replied. The tests issue their requests
// first, inspect queue sizes or loads in flight where that matters, and then step frames until the
// expected number of answers is there. Afterwards they read the bundles' reference counts to see
// that the background loads gave back what they took. Tests about dependencies call
// LoadManifestNow before their first request.
struct Answer {
  int64_t handle;
  std::string path;
  bool hasBundle;
  bool hasAsset;
  int user;
};

class SysAssetAsyncTest : public testing::AssetServiceFixture {
 protected:
  AssetLoadCallback Record() {
    return [this](const AssetLoadResult& r) {
      // Stores whether the pointers were set, not the pointers, so an answer can still be checked
      // after its bundle is gone. A request without user data is recorded as -1; other user data
      // must hold an int, or any_cast throws.
      answers.push_back({r.handle, r.path, r.bundle != nullptr, r.asset != nullptr,
                         r.userData.has_value() ? std::any_cast<int>(r.userData) : -1});
    };
  }
  // Must run before requests whose dependencies matter. It waits for the callback before returning
  // because the callback writes to a local variable, and it ignores whether the load succeeded.
  void LoadManifestNow() {
    bool done = false;
    assets->LoadManifest([&](bool) { done = true; });
    StepUntilDone([&] { return done; });
  }
  std::vector<Answer> answers;
};

TEST_F(SysAssetAsyncTest, IdenticalRequestsShareOneLoadAndAnswerInOrderWithTheirOwnHandles) {
  // An empty path is refused with -1 and uses up no handle: the next request still gets 0.
  EXPECT_EQ(assets->LoadAssetAsync("", Record()), -1);
  const int64_t first = assets->LoadAssetAsync("Assets/Content/Solo/Note.txt", Record(), nullptr, platform::Value(7));
  const int64_t second = assets->LoadAssetAsync("Assets/Content/Solo/Note.txt", Record(), nullptr, platform::Value(8));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(assets->loaderQueue(LoaderPriority::Normal)->loaderCount, 1);  // the second joined the first
  StepUntilDone([&] { return answers.size() == 2; });
  EXPECT_EQ(answers[0].handle, 0);
  EXPECT_EQ(answers[0].user, 7);
  EXPECT_EQ(answers[1].handle, 1);
  EXPECT_EQ(answers[1].user, 8);
  EXPECT_TRUE(answers[0].hasAsset && answers[1].hasAsset);
  // The file x need not exist: the bundle name is a hash of the directory, so another file name
  // there leads to the same bundle. Zero means that neither merged request left a reference
  // behind.
  EXPECT_EQ(Registered("Assets/Content/Solo/x")->reference(), 0);
  StepFrames(3);
  EXPECT_EQ(answers.size(), 2u);  // exactly once each
}

TEST_F(SysAssetAsyncTest, OneUrgentRequestHoldsBackLowerQueuesAndTheSamePathLoadsInBothQueues) {
  assets->LoadAssetAsync("Assets/Content/Solo/Note.txt", Record(), LoaderPriority::Normal);
  // The urgent request is made second and so gets handle 1. Answers arriving as 1, then 0
  // therefore prove that priority beat the order of the calls. Merging stops at the queue
  // boundary, which leaves one loader in each queue.
  assets->LoadAssetAsync("Assets/Content/Solo/Note.txt", Record(), LoaderPriority::High);
  EXPECT_EQ(assets->loaderQueue(LoaderPriority::High)->loaderCount, 1);
  EXPECT_EQ(assets->loaderQueue(LoaderPriority::Normal)->loaderCount, 1);
  StepFrame();
  EXPECT_TRUE(assets->loaderQueue(LoaderPriority::High)->running);
  EXPECT_FALSE(assets->loaderQueue(LoaderPriority::Normal)->running);
  StepUntilDone([&] { return answers.size() == 2; });
  EXPECT_EQ(answers[0].handle, 1);  // the urgent one first
  EXPECT_EQ(answers[1].handle, 0);
}

TEST_F(SysAssetAsyncTest, FiveNormalSlotsWorkAtOnceAndASixthWaitsInTheFirstSlot) {
  const char* paths[] = {"Assets/Content/Solo/Note.txt", "Assets/Content/Solo2/Other.txt", "Assets/Content/UI/Icon.png",
                         "Assets/Content/Core/Preload.txt", "Top.txt", "Assets/Content/UI/Click.wav"};
  // Six different paths, so none of them merge. The first five fill slots 0 to 4 and Click.wav
  // goes back to slot 0, giving counts of 2, 1, 1, 1, 1.
  for (const char* path : paths) assets->LoadAssetAsync(path, Record());
  AssetLoaderQueue* normal = assets->loaderQueue(LoaderPriority::Normal);
  ASSERT_EQ(normal->sheetCount(), 5);
  EXPECT_EQ(normal->loaderSheet[0]->Count(), 2);
  for (int slot = 1; slot < 5; ++slot) EXPECT_EQ(normal->loaderSheet[slot]->Count(), 1);
  StepUntilDone([&] { return answers.size() == 6; });
  // Slots finish independently, so only the order within one slot can be relied on. This gives the
  // index of a path's answer for that comparison.
  auto position = [&](const std::string& path) {
    return std::find_if(answers.begin(), answers.end(), [&](const Answer& a) { return a.path == path; }) - answers.begin();
  };
  // It waited behind the first request of slot 0.
  EXPECT_GT(position("Assets/Content/UI/Click.wav"), position("Assets/Content/Solo/Note.txt"));
  for (const Answer& a : answers) EXPECT_TRUE(a.hasAsset) << a.path;
}

TEST_F(SysAssetAsyncTest, SceneBundlesAndMissingBundlesAreAnsweredWithoutAnAsset) {
  testing::LogCapture log;
  assets->LoadAssetAsync("Assets/Content/Scenes/A/A.scene", Record());
  assets->LoadAssetAsync("Assets/Content/Nowhere/x.txt", Record());
  StepUntilDone([&] { return answers.size() == 2; });
  // The two slots finish in either order.
  if (answers[0].path != "Assets/Content/Scenes/A/A.scene") std::swap(answers[0], answers[1]);
  EXPECT_TRUE(answers[0].hasBundle);
  EXPECT_FALSE(answers[0].hasAsset);
  EXPECT_FALSE(answers[1].hasBundle);
  EXPECT_FALSE(answers[1].hasAsset);
  // The trailing space belongs to the logged message.
  EXPECT_TRUE(log.Contains("Bundle not found: " + BundleOf("Assets/Content/Nowhere/x") + " "));
  // A request that finds a bundle but no asset must still return its reference.
  EXPECT_EQ(Registered("Assets/Content/Scenes/A/x")->reference(), 0);
}

TEST_F(SysAssetAsyncTest, DependenciesLoadInTheBackgroundWithBalancedCounts) {
  LoadManifestNow();
  assets->LoadAssetAsync("Assets/Content/Core/HotfixEntry.prefab", Record(),
                         platform::TypeRegistry::Instance().Find<platform::GameObject>(), LoaderPriority::Low);
  StepUntilDone([&] { return answers.size() == 1; });
  EXPECT_TRUE(answers[0].hasAsset);
  // The request's own reference on Core is gone again. What remains comes from dependencies: Core
  // holds Common, and both Core and Common hold UI, hence 0, 1 and 2.
  EXPECT_EQ(Registered("Assets/Content/Core/x")->reference(), 0);
  EXPECT_EQ(Registered("Assets/Content/Common/x")->reference(), 1);
  EXPECT_EQ(Registered("Assets/Content/UI/x")->reference(), 2);
  EXPECT_TRUE(assets->name2req().empty());
}

// The synchronous load takes over a load in flight; every asynchronous participant later gives its
// reference back, so the count must end at zero, not below.
TEST_F(SysAssetAsyncTest, ASynchronousLoadTakesOverLoadsInFlightAndTheCountsEndBalanced) {
  LoadManifestNow();
  const std::string path = "Assets/Content/Core/HotfixEntry.prefab";
  // Two queues, two routines on the same in-flight loads (the second joins the first's).
  assets->LoadAssetAsync(path, Record(), LoaderPriority::High);
  assets->LoadAssetAsync(path, Record(), LoaderPriority::Normal);
  StepFrame();
  StepFrame();
  // Guards the premise of the test: with nothing in flight, the synchronous load below would have
  // nothing to take over.
  ASSERT_FALSE(assets->name2req().empty()) << "the background loads finished too soon to be taken over";
  ASSERT_NE(assets->LoadAsset(path), nullptr);
  EXPECT_TRUE(assets->name2req().empty() || assets->FindBundle(BundleOf(path)) != nullptr);
  StepUntilDone([&] { return answers.size() == 2; });
  StepFrames(2);
  for (const char* probe : {"Assets/Content/Core/x", "Assets/Content/Common/x", "Assets/Content/UI/x"}) {
    // Checked before the count is read, since a null wrapper would crash the test instead of
    // failing it.
    ASSERT_NE(Registered(probe), nullptr) << probe;
    EXPECT_GE(Registered(probe)->reference(), 0) << probe;
  }
  EXPECT_EQ(Registered("Assets/Content/Core/x")->reference(), 0);
  EXPECT_EQ(Registered("Assets/Content/Common/x")->reference(), 1);
  EXPECT_EQ(Registered("Assets/Content/UI/x")->reference(), 2);
  EXPECT_TRUE(assets->name2req().empty());
}

TEST_F(SysAssetAsyncTest, AFailingCallbackIsLoggedAndTheOthersStillRun) {
  testing::LogCapture log;
  // The throwing callback comes first and shares its load with the recording one. It adds no
  // answer, so a single answer shows that the exception did not stop the callbacks after it.
  assets->LoadAssetAsync("Assets/Content/Solo/Note.txt", [](const AssetLoadResult&) { throw std::runtime_error("boom"); });
  assets->LoadAssetAsync("Assets/Content/Solo/Note.txt", Record());
  StepUntilDone([&] { return answers.size() == 1; });
  EXPECT_TRUE(log.ContainsPart("boom"));
}

}  // namespace
}  // namespace crisp
