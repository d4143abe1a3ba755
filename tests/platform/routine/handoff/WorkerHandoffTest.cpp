// Work done on pool threads reaches waiting routines through the main-thread dispatcher, which
// the engine drains at the start of each frame.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "common/EngineFixture.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/routine/AsyncOperation.h"
#include "platform/thread/MainThreadDispatcher.h"
#include "platform/thread/ManualResetEvent.h"
#include "platform/thread/ThreadPool.h"

namespace crisp::platform {
namespace {

// Computed on a worker; completed on the main thread.
class SumOperation final : public AsyncOperation {
 public:
  void Start(ThreadPool& pool, std::vector<int> input, ManualResetEvent& posted) {
    pool.Queue([this, input = std::move(input), &posted] {
      long sum = 0;
      for (int v : input) sum += v;
      MainThreadDispatcher::Shared().Post([this, sum] {
        result = sum;
        Complete();
      });
      posted.Set();
    });
  }
  long result = 0;
};

class Host : public MonoBehaviour {};

Routine AwaitSum(std::shared_ptr<SumOperation> op, long* out) {
  co_await op;
  *out = op->result;
}

TEST(WorkerHandoffTest, RoutinesResumeAfterWorkersPostTheirResults) {
  testing::EngineHarness harness;
  ThreadPool pool(4);
  auto* host = GameObject::CreateWith<Host>("host");
  constexpr int kOps = 16;
  std::vector<std::unique_ptr<ManualResetEvent>> posted;
  std::vector<long> results(kOps, -1);
  for (int i = 0; i < kOps; ++i) {
    auto op = std::make_shared<SumOperation>();
    posted.push_back(std::make_unique<ManualResetEvent>());
    op->Start(pool, std::vector<int>(100, i), *posted.back());
    host->StartCoroutine(AwaitSum(op, &results[i]));
  }
  for (auto& event : posted) event->WaitOne();
  harness.StepFrame();  // drains the posts: every operation completes
  harness.StepFrame();  // the routines see them done
  for (int i = 0; i < kOps; ++i) EXPECT_EQ(results[i], 100L * i) << i;
}

}  // namespace
}  // namespace crisp::platform
