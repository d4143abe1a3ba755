/*
 * Times named samples with a monotonic clock. Each thread keeps its own stack of open samples, and
 * ending one adds its time to a table shared by all threads. Nested time counts twice: 2 ms inside
 * a 5 ms sample adds 2 to the inner name and 5 to the outer.
 */
#include "platform/app/Profiler.h"

#include <chrono>
#include <mutex>
#include <vector>

namespace crisp::platform {
namespace {

using Clock = std::chrono::steady_clock;

struct Open {
  std::string name;
  Clock::time_point start;
};

thread_local std::vector<Open> tOpen;

struct SampleTable {
  std::mutex mutex;
  std::map<std::string, ProfilerSampleTotals, std::less<>> byName;
};

SampleTable& Shared() {
  static auto* totals = new SampleTable();
  return *totals;
}

}  // namespace

void Profiler::BeginSample(std::string_view name) { tOpen.push_back({std::string(name), Clock::now()}); }

void Profiler::EndSample() {
  if (tOpen.empty()) return;
  // Read before taking the lock, so waiting for other threads is not charged to this sample.
  auto end = Clock::now();
  Open& open = tOpen.back();
  double seconds = std::chrono::duration<double>(end - open.start).count();
  {
    SampleTable& t = Shared();
    std::lock_guard lock(t.mutex);
    auto it = t.byName.find(open.name);
    if (it == t.byName.end()) it = t.byName.emplace(open.name, ProfilerSampleTotals{}).first;
    it->second.count += 1;
    it->second.seconds += seconds;
  }
  tOpen.pop_back();
}

std::map<std::string, ProfilerSampleTotals> Profiler::Totals() {
  auto& t = Shared();
  std::lock_guard lock(t.mutex);
  return {t.byName.begin(), t.byName.end()};
}

int Profiler::OpenSamples() { return static_cast<int>(tOpen.size()); }

// Clears the totals only; samples still open are added to the emptied table when they end.
void Profiler::Reset() {
  auto& t = Shared();
  std::lock_guard lock(t.mutex);
  t.byName.clear();
}

}  // namespace crisp::platform
