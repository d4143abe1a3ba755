// Runs the update benchmarks, prints their RATIO lines and the resume-after-kill figures.
#include <cstring>
#include <map>
#include <string>

#include "common/Ratio.h"

namespace crisp::bench {
int RunUpdateChild(const std::string& cdn, const std::string& persistent, const std::string& packaged, int n);
void ReportResumeAfterKill(const std::map<std::string, double>& seconds);
}  // namespace crisp::bench

int main(int argc, char** argv) {
  // The child mode is taken before the benchmark library parses the arguments. Six arguments are
  // the program name, the flag, three paths or addresses and a number.
  if (argc == 6 && std::strcmp(argv[1], "--update-child") == 0) {
    return crisp::bench::RunUpdateChild(argv[2], argv[3], argv[4], std::atoi(argv[5]));
  }
  benchmark::Initialize(&argc, argv);
  crisp::bench::CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const int missing = crisp::bench::PrintRatios(reporter.seconds);
  crisp::bench::ReportResumeAfterKill(reporter.seconds);
  // A missing ratio makes the exit code 1, so a calling script can notice it.
  return missing == 0 ? 0 : 1;
}
