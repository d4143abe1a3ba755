// The cost of one log message: building its text through Log against an ostringstream, and one
// message all the way into the log file (SysLogger's writer) against a plain fprintf of the same
// entry with its own time text.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sstream>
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
  char when[32];
  for (auto _ : state) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
    std::fprintf(f, "%10s[%s]frame %d value %g state ready \n", "[Log]", when, ++i, 0.25);
  }
  std::fclose(f);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_FprintfEntry)->Iterations(kFileIterations);

const crisp::bench::Comparing kBuild{"log_build_vs_ostringstream", "BM_LogBuild", "BM_OstringstreamBuild"};
const crisp::bench::Comparing kFile{"log_file_entry_vs_fprintf", "BM_LogIntoFile/iterations:150000",
                                    "BM_FprintfEntry/iterations:150000"};

}  // namespace
