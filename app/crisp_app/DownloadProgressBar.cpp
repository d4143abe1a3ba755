/*
 * Polls the update manager on each frame and rewrites one terminal line from its byte counters.
 * Two members carry state between frames: when the line was last drawn, and whether a download is
 * on show.
 */
#include "app/crisp_app/DownloadProgressBar.h"

#include <cmath>
#include <string>

#include "Internal/MgrUpgrade.h"
#include "Library/Kit/StringKit.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"

namespace crisp::app {

namespace {

constexpr int BarWidth = 30;

// A negative time prints as unknown. Rounding comes before the split into minutes, so 59.6 gives
// "1m0s", not "60s".
std::string TimeLeft(double seconds) {
  if (seconds < 0) return "--";
  const long whole = std::lround(seconds);
  return whole >= 60 ? std::to_string(whole / 60) + "m" + std::to_string(whole % 60) + "s" : std::to_string(whole) + "s";
}

}  // namespace

void DownloadProgressBar::Update() {
  // Looked up, never made: a launch without update has no manager to draw.
  const auto* upgrade = platform::Object::FindObjectOfType<MgrUpgrade>();
  if (upgrade == nullptr || upgrade->total() <= 0) return;
  const std::int64_t total = upgrade->total();
  const std::int64_t done = upgrade->download();
  const bool complete = done >= total;
  // A download that is already complete when first seen is not drawn; one that was on show gets a
  // single closing line, since drawing_ then turns false.
  if (!drawing_ && complete) return;
  const double now = platform::Time::realtimeSinceStartup();
  // The closing line is exempt from the limit, or a download ending within 0.1 seconds of the last
  // draw would stay unfinished on screen.
  if (!complete && lastDraw_ >= 0 && now - lastDraw_ < 0.1) return;
  lastDraw_ = now;
  drawing_ = !complete;
  const double share = double(done) / double(total);
  const int filled = int(share * BarWidth);
  std::string bar(std::size_t(filled), '#');
  bar.append(std::size_t(BarWidth - filled), '.');
  std::fprintf(out, "\rdownload [%s] %3d%%  %s / %s  %s/s  %s left   %s", bar.c_str(), int(share * 100),
               StringKit::ToFileSize(done).c_str(), StringKit::ToFileSize(total).c_str(),
               StringKit::ToFileSize(std::int64_t(upgrade->bytesPerSecond())).c_str(),
               TimeLeft(complete ? 0 : upgrade->secondsRemaining()).c_str(), complete ? "\n" : "");
  std::fflush(out);
}

}  // namespace crisp::app
