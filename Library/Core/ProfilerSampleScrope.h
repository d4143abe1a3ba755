// Marks a named profiling scope: the sample begins at construction and ends at Dispose() or at
// destruction, whichever comes first. Use it on one thread, as a local:
//   { ProfilerSampleScrope sample("ViewWindow.OnNotify"); ... }
// In the shipped build (CRISP_SHIPPED) construction and disposal do nothing.
#pragma once

#include <string_view>

#include "platform/app/Profiler.h"

namespace crisp {

// Authoring and shipped builds get distinct class names, so a test program may see both.
#if defined(CRISP_SHIPPED)
inline namespace shipped {

class ProfilerSampleScrope {
 public:
  explicit ProfilerSampleScrope(std::string_view) {}
  void Dispose() {}
};

}  // namespace shipped
#else
inline namespace authoring {

class ProfilerSampleScrope {
 public:
  explicit ProfilerSampleScrope(std::string_view name) { platform::Profiler::BeginSample(name); }
  ~ProfilerSampleScrope() { Dispose(); }
  ProfilerSampleScrope(const ProfilerSampleScrope&) = delete;
  ProfilerSampleScrope& operator=(const ProfilerSampleScrope&) = delete;

  void Dispose() {
    if (open_) platform::Profiler::EndSample();
    open_ = false;
  }

 private:
  bool open_ = true;
};

}  // namespace authoring
#endif

}  // namespace crisp
