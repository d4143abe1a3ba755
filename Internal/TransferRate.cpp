/*
 * Keeps a sliding list of (time, byte count) pairs and derives speed and remaining time from its
 * two ends. Reset starts the list at zero bytes, and Sample extends and trims it.
 */
#include "Internal/TransferRate.h"

namespace crisp {

void TransferRate::Reset(double now) {
  samples_.clear();
  samples_.emplace_back(now, 0);
}

void TransferRate::Sample(double now, std::int64_t bytes) {
  samples_.emplace_back(now, bytes);
  // Keep one sample older than the window, so the rate always spans it.
  while (samples_.size() > 2 && samples_[1].first < now - Window) samples_.pop_front();
}

double TransferRate::BytesPerSecond(double now) const {
  if (samples_.empty()) return 0;
  const auto& [firstTime, firstBytes] = samples_.front();
  const double span = now - firstTime;
  if (span <= 0) return 0;
  // The span runs to `now`, not to the last sample, so a stalled download's rate sinks: 1000 bytes
  // after 2 s read 500, at 4 s 250.
  return double(samples_.back().second - firstBytes) / span;
}

double TransferRate::SecondsRemaining(double now, std::int64_t remaining) const {
  if (remaining <= 0) return 0;
  const double rate = BytesPerSecond(now);
  if (rate <= 0) return -1;
  return double(remaining) / rate;
}

}  // namespace crisp
