// One launch of the application, timed from the moment before it is started to the moment its
// "entry template cloned" line arrives (the application runs with --quit-after-entry).
#pragma once

#include <filesystem>
#include <string>

namespace crisp::bench {

struct LaunchFigures {
  double ms = 0;          // process start to the entry template cloned
  double mainMs = 0;      // the same from the application's main
  long peakResidentKb = 0;  // the application's peak resident set at that moment
};

// Throws with the end of the application's log when it does not get there within a minute.
LaunchFigures RunLaunch(const std::string& app, const std::filesystem::path& persistent,
                        const std::filesystem::path& packaged);

}  // namespace crisp::bench
