/*
 * Starts a program with its stdout on a pipe and collects its lines, exit status and peak memory.
 * The constructor spawns the child, ReadLine moves pipe data into a buffer and cuts lines from it,
 * and Wait drains what is left before reaping. An out_ of -1 means the output has ended, and a
 * pid_ of -1 that there is no child left to signal or reap.
 */
#include "launch/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace crisp::bench {

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::string& stderrFile) {
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The duplicate on stdout loses close-on-exec, while both original pipe ends keep it and vanish
  // from the child at exec.
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderrFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  std::vector<char*> argv;
  std::vector<std::string> copies = args;
  copies.insert(copies.begin(), program);
  // The pointers are taken once copies is complete, since a later insertion could move the
  // strings.
  for (std::string& arg : copies) argv.push_back(arg.data());
  argv.push_back(nullptr);
  started_ = Clock::now();
  const int failed = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its write end, or the pipe would not report end-of-file when the child
  // exits.
  close(pipeEnds[1]);
  if (failed != 0) {
    // The destructor does not run when a constructor throws, so the read end is closed by hand.
    close(pipeEnds[0]);
    pid_ = -1;
    throw std::runtime_error("cannot start " + program + ": " + std::strerror(failed));
  }
  out_ = pipeEnds[0];
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0) {
    Kill();
    Wait(Clock::now());
  }
  if (out_ >= 0) close(out_);
}

std::optional<std::string> ChildProcess::ReadLine(Clock::time_point deadline) {
  for (;;) {
    const auto newline = buffer_.find('\n');
    if (newline != std::string::npos) {
      std::string line = buffer_.substr(0, newline);
      buffer_.erase(0, newline + 1);
      return line;
    }
    if (out_ < 0) return std::nullopt;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Lines already buffered are returned even after the deadline; it limits just the waiting for
    // new data.
    if (left <= 0) return std::nullopt;
    pollfd ready{out_, POLLIN, 0};
    const int polled = poll(&ready, 1, int(left));
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) return std::nullopt;
    char chunk[4096];
    const ssize_t n = read(out_, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      close(out_);
      out_ = -1;
      continue;  // a last line without a line break is dropped with the rest of the buffer
    }
    buffer_.append(chunk, std::size_t(n));
  }
}

ChildProcess::Exit ChildProcess::Wait(Clock::time_point deadline) {
  Exit exit;
  if (pid_ <= 0) return exit;
  // Drain stdout so a child writing more than the pipe holds cannot block on it; a child still
  // running at the deadline is killed.
  while (ReadLine(deadline)) {
  }
  // A pipe still open here means the deadline came before the end of the output.
  if (out_ >= 0) Kill();
  int status = 0;
  rusage usage{};
  while (wait4(pid_, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  // Forgetting the id keeps a later Kill from hitting a process that reuses it, and makes a second
  // Wait return the default Exit.
  pid_ = -1;
  exit.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  exit.peakResidentKb = usage.ru_maxrss;
  return exit;
}

void ChildProcess::Kill() {
  // The guard matters: kill with -1 would signal every process the user may signal.
  if (pid_ > 0) kill(pid_, SIGKILL);
}

}  // namespace crisp::bench
