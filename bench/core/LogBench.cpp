// The cost of one log message: building its text through Log against an ostringstream and
// against fmt::format_to into a reused buffer plus one subscriber call; one message all the way
// into the log file (SysLogger's writer) against a plain fprintf of the same entry with the same
// per-second time text; and one message on the console (stderr, here /dev/null) against fprintf
// of the same line to stderr.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <iterator>
#include <string>

#include "Library/Core/Log.h"
#include "Library/Core/SysLoggerFile.h"
#include "common/Ratio.h"
#include "platform/log/Debug.h"

namespace {

using crisp::platform::Debug;
using crisp::platform::LogType;

// Entries per file benchmark: about 10 MB of file, so one rotation at most.
constexpr int kFileIterations = 150000;

std::string FreshDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "crisp-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  return pattern;
}

void BM_LogBuild(benchmark::State& state) {
  Debug::SetConsoleEnabled(false);
  std::size_t length = 0;
  auto sub = Debug::SubscribeLogMessage([&](std::string_view text, std::string_view, LogType) { length += text.size(); });
  int i = 0;
  for (auto _ : state) crisp::Log::Info("frame", ++i, "value", 0.25, "state", "ready");
  Debug::UnsubscribeLogMessage(sub);
  benchmark::DoNotOptimize(length);
  Debug::SetConsoleEnabled(true);
}
BENCHMARK(BM_LogBuild);

void BM_OstringstreamBuild(benchmark::State& state) {
  std::size_t length = 0;
  int i = 0;
  for (auto _ : state) {
    std::ostringstream s;
    s << "frame" << ' ' << ++i << ' ' << "value" << ' ' << 0.25 << ' ' << "state" << ' ' << "ready" << ' ';
    length += s.str().size();
  }
  benchmark::DoNotOptimize(length);
}
BENCHMARK(BM_OstringstreamBuild);

void BM_FmtBuild(benchmark::State& state) {
  std::size_t length = 0;
  crisp::platform::LogMessageHandler subscriber = [&](std::string_view text, std::string_view, LogType) {
    length += text.size();
  };
  benchmark::DoNotOptimize(subscriber);
  fmt::memory_buffer buffer;
  int i = 0;
  for (auto _ : state) {
    buffer.clear();
    fmt::format_to(std::back_inserter(buffer), "{} {} {} {} {} {} ", "frame", ++i, "value", 0.25, "state", "ready");
    subscriber(std::string_view(buffer.data(), buffer.size()), {}, LogType::Log);
  }
  benchmark::DoNotOptimize(length);
}
BENCHMARK(BM_FmtBuild);

void BM_LogIntoFile(benchmark::State& state) {
  const std::string dir = FreshDirectory();
  crisp::SysLoggerFile file;
  file.Open(dir + "/Log.log");
  Debug::SetConsoleEnabled(false);
  auto sub = Debug::SubscribeLogMessage(
      [&](std::string_view text, std::string_view stack, LogType type) { file.Write(text, stack, type); });
  int i = 0;
  for (auto _ : state) crisp::Log::Info("frame", ++i, "value", 0.25, "state", "ready");
  Debug::UnsubscribeLogMessage(sub);
  file.Close();
  Debug::SetConsoleEnabled(true);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LogIntoFile)->Iterations(kFileIterations);

void BM_FprintfEntry(benchmark::State& state) {
  const std::string dir = FreshDirectory();
  std::FILE* f = std::fopen((dir + "/Log.log").c_str(), "ab");
  std::setvbuf(f, nullptr, _IOFBF, crisp::SysLoggerFile::WriterBufferSize);
  int i = 0;
  char when[32] = {};
  std::time_t whenSecond = -1;
  for (auto _ : state) {
    // The time text changes once a second; like the log file, make it only then.
    std::time_t now = std::time(nullptr);
    if (now != whenSecond) {
      whenSecond = now;
      std::tm local{};
      localtime_r(&now, &local);
      std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
    }
    std::fprintf(f, "%10s[%s]frame %d value %g state ready \n", "[Log]", when, ++i, 0.25);
  }
  std::fclose(f);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_FprintfEntry)->Iterations(kFileIterations);

// Points stderr at /dev/null for one benchmark, so both console benchmarks pay the same write.
class QuietStderr {
 public:
  QuietStderr() : saved_(dup(STDERR_FILENO)) {
    std::fflush(stderr);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, STDERR_FILENO);
    close(null);
  }
  ~QuietStderr() {
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_;
};

void BM_LogConsole(benchmark::State& state) {
  QuietStderr quiet;
  Debug::SetConsoleEnabled(true);
  int i = 0;
  for (auto _ : state) crisp::Log::Info("frame", ++i, "value", 0.25, "state", "ready");
}
BENCHMARK(BM_LogConsole);

void BM_FprintfConsole(benchmark::State& state) {
  QuietStderr quiet;
  int i = 0;
  for (auto _ : state) std::fprintf(stderr, "frame %d value %g state ready \n", ++i, 0.25);
}
BENCHMARK(BM_FprintfConsole);

const crisp::bench::Comparing kBuildFmt{"log_build_vs_fmt", "BM_LogBuild", "BM_FmtBuild"};
const crisp::bench::Comparing kConsole{"log_console_entry_vs_fprintf", "BM_LogConsole", "BM_FprintfConsole"};
const crisp::bench::Comparing kBuild{"log_build_vs_ostringstream", "BM_LogBuild", "BM_OstringstreamBuild"};
const crisp::bench::Comparing kFile{"log_file_entry_vs_fprintf", "BM_LogIntoFile/iterations:150000",
                                    "BM_FprintfEntry/iterations:150000"};

}  // namespace
