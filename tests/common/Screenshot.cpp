/*
 * Compares rendered images with reference PNGs. CompareWithReference handles update mode first,
 * then saves the actual image, loads the reference, checks the sizes and finally counts the pixels
 * beyond the tolerance. A missing reference or a different size ends the comparison early with its
 * own message. The saved images take their names from the reference's stem.
 */
#include "Screenshot.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace crisp::testing {

namespace fs = std::filesystem;

namespace {

std::optional<platform::Image> LoadPng(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return platform::DecodeImage(bytes);
}

}  // namespace

std::string SaveForViewing(const platform::Image& image, const std::string& outputDir, const std::string& name) {
  fs::create_directories(outputDir);
  std::string path = (fs::path(outputDir) / (name + ".png")).string();
  platform::WritePng(image, path);
  return path;
}

ScreenshotResult CompareWithReference(const platform::Image& actual, const std::string& referencePath,
                                      const std::string& outputDir, int tolerance, int allowedMismatches) {
  ScreenshotResult result;
  const std::string stem = fs::path(referencePath).stem().string();
  const char* update = std::getenv("CRISP_UPDATE_REFERENCES");
  // Only the exact value 1 selects update mode, which reports a match without comparing anything.
  if (update && std::string(update) == "1") {
    fs::create_directories(fs::path(referencePath).parent_path());
    platform::WritePng(actual, referencePath);
    result.matches = true;
    return result;
  }
  // Saved before the checks so that each failure message can name the file; a passing comparison
  // leaves it behind too.
  const std::string actualPath = SaveForViewing(actual, outputDir, stem + ".actual");
  std::optional<platform::Image> reference = LoadPng(referencePath);
  if (!reference) {
    result.message = "no reference image " + referencePath + " (actual written to " + actualPath +
                     "; CRISP_UPDATE_REFERENCES=1 writes it as the reference)";
    return result;
  }
  // Must precede the loop, which reads both images at the same coordinates and would run outside a
  // smaller reference.
  if (reference->width != actual.width || reference->height != actual.height) {
    std::ostringstream text;
    text << "size " << actual.width << "x" << actual.height << " differs from the reference's " << reference->width
         << "x" << reference->height << " (" << referencePath << "; actual " << actualPath << ")";
    result.message = text.str();
    return result;
  }
  // The copy only supplies the right size; the loop overwrites each of its pixels.
  platform::Image diff = actual;
  int worst = 0;
  for (int y = 0; y < actual.height; ++y) {
    for (int x = 0; x < actual.width; ++x) {
      const std::uint8_t* a = actual.Pixel(x, y);
      const std::uint8_t* r = reference->Pixel(x, y);
      int delta = 0;
      // A pixel's difference is its largest channel gap, alpha included, not the sum: gaps of 3,
      // 9, 0 and 0 give 9, which exceeds the default tolerance of 8.
      for (int c = 0; c < 4; ++c) delta = std::max(delta, std::abs(int(a[c]) - int(r[c])));
      worst = std::max(worst, delta);
      std::uint8_t* d = diff.Pixel(x, y);
      if (delta > tolerance) {
        ++result.mismatchedPixels;
        d[0] = 255, d[1] = 0, d[2] = 0, d[3] = 255;
      } else {
        // Matching pixels show the reference at a quarter of its brightness, 200 becoming 50, so
        // the red ones stand out.
        d[0] = static_cast<std::uint8_t>(r[0] / 4), d[1] = static_cast<std::uint8_t>(r[1] / 4);
        d[2] = static_cast<std::uint8_t>(r[2] / 4), d[3] = 255;
      }
    }
  }
  // With a nonzero allowance a match can still carry a nonzero `mismatchedPixels`, but no message
  // or difference image.
  if (result.mismatchedPixels <= allowedMismatches) {
    result.matches = true;
    return result;
  }
  const std::string diffPath = SaveForViewing(diff, outputDir, stem + ".diff");
  std::ostringstream text;
  text << result.mismatchedPixels << " pixels differ from " << referencePath << " by more than " << tolerance
       << " (worst " << worst << "); actual " << actualPath << ", difference " << diffPath;
  result.message = text.str();
  return result;
}

}  // namespace crisp::testing
