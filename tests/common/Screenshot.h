// Screenshot comparison for rendering tests: an image is compared with a committed reference PNG
// channel by channel within a tolerance. On a mismatch (or a missing reference) the actual image
// and a difference image (mismatching pixels red, the rest dimmed) are written next to each other
// in `outputDir`, and the returned text names them. Set CRISP_UPDATE_REFERENCES=1 to write the
// actual image as the new reference instead.
#pragma once

#include <string>

#include "platform/image/Image.h"

namespace crisp::testing {

struct ScreenshotResult {
  bool matches = false;
  int mismatchedPixels = 0;
  std::string message;  // empty when it matches
};

ScreenshotResult CompareWithReference(const platform::Image& actual, const std::string& referencePath,
                                      const std::string& outputDir, int tolerance = 8,
                                      int allowedMismatches = 0);

// Writes `image` as <outputDir>/<name>.png for people to look at; returns the path.
std::string SaveForViewing(const platform::Image& image, const std::string& outputDir, const std::string& name);

}  // namespace crisp::testing
