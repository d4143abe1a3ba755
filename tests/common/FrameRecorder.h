// A fixture for timing tables: steps frames of a given length on the manual clock and records in
// which frame update (1-based) each callback made by Record() fired.
#pragma once

#include <functional>
#include <vector>

#include "common/EngineFixture.h"
#include "platform/reflect/Value.h"

namespace crisp::testing {

class FrameRecorder : public EngineFixture {
 public:
  // Frame updates run so far in the current scenario.
  int update = 0;
  std::vector<int> fired;

  std::function<void(const platform::Value&)> Record() {
    return [this](const platform::Value&) { fired.push_back(update); };
  }
  void Update(double dt) {
    ++update;
    StepFrame(dt);
  }
};

}  // namespace crisp::testing
