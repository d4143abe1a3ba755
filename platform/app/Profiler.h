// Named profiling samples of the authoring build: BeginSample/EndSample pairs per thread, summed
// per name (count and total wall time). Any thread; samples nest and must be ended on the thread
// that began them, innermost first (an EndSample without a begun sample is ignored).
// The shipped build does not use it (see ProfilerSampleScrope).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace crisp::platform {

struct ProfilerSampleTotals {
  std::int64_t count = 0;
  double seconds = 0;
};

class Profiler {
 public:
  Profiler() = delete;

  static void BeginSample(std::string_view name);
  static void EndSample();
  static std::map<std::string, ProfilerSampleTotals> Totals();
  static int OpenSamples();  // on this thread
  static void Reset();
};

}  // namespace crisp::platform
