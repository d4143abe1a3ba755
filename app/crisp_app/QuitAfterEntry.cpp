/*
 * With the flag on the command line, a callback placed in Bootstrap::onEntryCloned prints the
 * elapsed time and peak memory, then asks for exit code 0; without it nothing is installed.
 */
#include "app/crisp_app/QuitAfterEntry.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "Internal/Launch/Bootstrap.h"
#include "platform/app/Application.h"

namespace crisp::app {

namespace {

// The process's peak resident set so far, in kB; -1 where /proc does not say.
long PeakResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // For a line such as "VmHWM:  5124 kB", stol skips the blanks after the six-character prefix
    // and stops at the unit, giving 5124.
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

}  // namespace

void InstallQuitAfterEntry() {
  const auto args = platform::Application::CommandLineArgs();
  if (std::find(args.begin(), args.end(), "--quit-after-entry") == args.end()) return;
  const auto mainStart = std::chrono::steady_clock::now();
  // The start time is captured by value because the callback runs after this function has
  // returned.
  Bootstrap::onEntryCloned = [mainStart](platform::GameObject*) {
    const std::chrono::duration<double, std::milli> sinceMain = std::chrono::steady_clock::now() - mainStart;
    std::printf("crisp: entry template cloned; main_ms %.3f peak_rss_kb %ld\n", sinceMain.count(),
                PeakResidentKilobytes());
    std::fflush(stdout);
    platform::Application::Quit(0);
  };
}

}  // namespace crisp::app
