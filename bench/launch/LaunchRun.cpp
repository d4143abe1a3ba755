/*
 * Launches the application once and measures the time until it prints its marker line. RunLaunch
 * takes the wall time from its own clock and the other two figures from the text of that line,
 * then waits for a clean exit. A missing or malformed marker or a non-zero status throws, with the
 * end of the log in the message.
 */
#include "launch/LaunchRun.h"

#include <cstdio>
#include <stdexcept>

#include "common/ContentFolder.h"
#include "launch/ChildProcess.h"

namespace crisp::bench {

namespace {

constexpr const char* Marker = "crisp: entry template cloned;";

std::string LogTail(const std::filesystem::path& persistent) {
  const std::string log = testing::ReadWholeFile((persistent / "Log.log").string());
  return log.size() > 4000 ? log.substr(log.size() - 4000) : log;
}

}  // namespace

LaunchFigures RunLaunch(const std::string& app, const std::filesystem::path& persistent,
                        const std::filesystem::path& packaged) {
  // Existing contents are kept, so a launch sees what an earlier one left in the same directory.
  std::filesystem::create_directories(persistent);
  const std::string stderrFile = (persistent / "stderr.txt").string();
  ChildProcess child(app,
                     {"--persistent-dir", persistent.string(), "--packaged-dir", packaged.string(), "--frames", "0",
                      "--quit-after-entry"},
                     stderrFile);
  // One deadline covers all lines together, so steady output does not extend it.
  const auto deadline = ChildProcess::Clock::now() + std::chrono::seconds(60);
  LaunchFigures figures;
  bool arrived = false;
  while (auto line = child.ReadLine(deadline)) {
    if (line->rfind(Marker, 0) != 0) continue;
    figures.ms = std::chrono::duration<double, std::milli>(ChildProcess::Clock::now() - child.started()).count();
    // A line ending in "main_ms 412.5 peak_rss_kb 98304" yields both values and a result of 2;
    // anything less counts as not arrived.
    arrived = std::sscanf(line->c_str() + std::char_traits<char>::length(Marker), " main_ms %lf peak_rss_kb %ld",
                          &figures.mainMs, &figures.peakResidentKb) == 2;
    break;
  }
  const ChildProcess::Exit exit = child.Wait(ChildProcess::Clock::now() + std::chrono::seconds(20));
  if (!arrived || exit.status != 0) {
    throw std::runtime_error("the launch did not reach the entry template (exit status " + std::to_string(exit.status) +
                             "); stderr in " + stderrFile + "; end of the log:\n" + LogTail(persistent));
  }
  return figures;
}

}  // namespace crisp::bench
