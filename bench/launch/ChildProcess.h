// A program run as a child process with its stdout read line by line as it comes, so a caller can
// time the moment a line appears; stderr goes to a file. The child is killed (by its own id) if it
// is still running when the object goes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace crisp::bench {

class ChildProcess {
 public:
  using Clock = std::chrono::steady_clock;

  // Starts `program` with `args`; `stderrFile` receives its stderr (appended). Throws when it
  // cannot start.
  ChildProcess(const std::string& program, const std::vector<std::string>& args, const std::string& stderrFile);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // The moment just before the child was started.
  Clock::time_point started() const { return started_; }
  // The next line of stdout (without its line break), waiting at most until `deadline`; nothing
  // at the end of the output or at the deadline.
  std::optional<std::string> ReadLine(Clock::time_point deadline);
  // Waits for the end (killing the child at `deadline`); the exit status (-1 when killed by a
  // signal) and the child's peak resident set in kB.
  struct Exit {
    int status = -1;
    long peakResidentKb = 0;
  };
  Exit Wait(Clock::time_point deadline);
  void Kill();

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string buffer_;
  Clock::time_point started_;
};

}  // namespace crisp::bench
