// The outcome of the version check (MgrUpgrade::CheckUpdateInternal), acted on by the launcher.
#pragma once

#include <cstdint>

namespace crisp {

enum class CheckUpdateResult : std::int32_t {
  Failure = -1,       // the server's version could not be fetched or trusted; ask again
  NoUpdate = 0,
  AssetsUpdate = 1,   // same application version, newer content build: download
  HasNewVersion = 2,  // another application version: a new package is needed
};

}  // namespace crisp
