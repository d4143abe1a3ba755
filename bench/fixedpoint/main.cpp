// Runs every benchmark of this suite and prints its RATIO lines (see bench/common/Ratio.h), then
// the accuracy of both sides of the comparisons between number formats.
//
// Unless the command line says otherwise, each benchmark runs five times, interleaved in random
// order with the others, and the ratios use the medians: the per-call times here are a few
// nanoseconds, so a load change on a shared machine between a benchmark and its peer would
// otherwise swing a ratio by a third.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "Accuracy.h"
#include "common/Ratio.h"

namespace {

class MedianReporter : public crisp::bench::CollectingReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    CollectingReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median" || run.error_occurred) continue;
      auto items = run.counters.find("items_per_second");
      medians[run.run_name.str()] = items != run.counters.end() && items->second.value > 0
                                        ? 1.0 / items->second.value
                                        : run.GetAdjustedRealTime();
    }
  }
  // Medians where repetitions ran, single runs otherwise.
  std::map<std::string, double> Seconds() const {
    std::map<std::string, double> result = seconds;
    for (const auto& [name, value] : medians) result[name] = value;
    return result;
  }

 private:
  std::map<std::string, double> medians;
};

bool Given(int argc, char** argv, const char* flag) {
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  static char repetitions[] = "--benchmark_repetitions=5";
  static char interleaving[] = "--benchmark_enable_random_interleaving=true";
  static char minTime[] = "--benchmark_min_time=0.1";
  if (!Given(argc, argv, "--benchmark_repetitions")) {
    args.push_back(repetitions);
    if (!Given(argc, argv, "--benchmark_enable_random_interleaving")) args.push_back(interleaving);
    if (!Given(argc, argv, "--benchmark_min_time")) args.push_back(minTime);
  }
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  int missing = crisp::bench::PrintRatios(reporter.Seconds());
  crisp::bench::fixedpoint::PrintAccuracies();
  return missing == 0 ? 0 : 1;
}
