// The terminal's view of a running update: one line redrawn in place with a bar, the verified
// bytes of the total, the transfer rate and the time left, ended with a line break when the
// download completes. Reads the update manager's counters once a frame; draws at most ten times
// a second, and only while a download with a known size runs. Main thread.
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/core/MonoBehaviour.h"

namespace crisp::app {

class DownloadProgressBar : public platform::MonoBehaviour {
 public:
  std::FILE* out = stderr;

 protected:
  void Update() override;

 private:
  double lastDraw_ = -1;
  bool drawing_ = false;
};

}  // namespace crisp::app
