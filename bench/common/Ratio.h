// Shared main for benchmark programs: runs every registered benchmark, then prints
// "RATIO <metric> <ours/peer>" for each comparison declared with Compare().
// Times are CPU-independent real time per iteration as Google Benchmark reports them; when a
// benchmark sets items_per_second, the ratio uses time per item instead. When the benchmarks run
// repeated, the ratio uses the median of the repetitions.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace crisp::bench {

struct Comparison {
  std::string metric;
  std::string ours;
  std::string peer;
};

inline std::vector<Comparison>& Comparisons() {
  static std::vector<Comparison> list;
  return list;
}

// Declares that benchmark `ours` is compared with benchmark `peer` (full names as printed).
inline void Compare(std::string metric, std::string ours, std::string peer) {
  Comparisons().push_back({std::move(metric), std::move(ours), std::move(peer)});
}

class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  // No colour codes: the RATIO lines that follow the table must start at the beginning of a line.
  CollectingReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.run_type != Run::RT_Iteration && !median) continue;
      const std::string name = run.run_name.str();
      // A median, once reported, stands for all the repetitions of its benchmark.
      if (!median && medians.contains(name)) continue;
      double perIteration = run.GetAdjustedRealTime();
      auto items = run.counters.find("items_per_second");
      if (items != run.counters.end() && items->second.value > 0) {
        perIteration = 1.0 / items->second.value;
      }
      if (median) {
        seconds[name] = perIteration;
        medians.insert(name);
        continue;
      }
      // Repetitions without a median: the fastest counts (on a shared machine the slower ones
      // measure the neighbours).
      auto [it, inserted] = seconds.emplace(name, perIteration);
      if (!inserted && perIteration < it->second) it->second = perIteration;
    }
  }
  std::map<std::string, double> seconds;
  std::set<std::string> medians;
};

// Prints one RATIO line per comparison; returns how many could not be computed.
inline int PrintRatios(const std::map<std::string, double>& seconds) {
  int missing = 0;
  for (const Comparison& c : Comparisons()) {
    auto ours = seconds.find(c.ours);
    auto peer = seconds.find(c.peer);
    if (ours == seconds.end() || peer == seconds.end() || peer->second <= 0) {
      std::printf("RATIO %s n/a (missing %s or %s)\n", c.metric.c_str(), c.ours.c_str(), c.peer.c_str());
      ++missing;
      continue;
    }
    std::printf("RATIO %s %.3f\n", c.metric.c_str(), ours->second / peer->second);
  }
  std::fflush(stdout);
  return missing;
}

// `defaults` are flags used unless the command line gives the same flag, e.g. the repetitions
// of a suite whose runs are short: "--benchmark_repetitions=5".
inline int RunAndReport(int argc, char** argv, std::vector<std::string> defaults = {}) {
  std::vector<char*> args(argv, argv + argc);
  for (std::string& flag : defaults) {
    const std::string name = flag.substr(0, flag.find('='));
    bool given = false;
    for (int i = 1; i < argc; ++i) given = given || std::string_view(argv[i]).starts_with(name);
    if (!given) args.push_back(flag.data());
  }
  argc = static_cast<int>(args.size());
  args.push_back(nullptr);
  argv = args.data();
  benchmark::Initialize(&argc, argv);
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return PrintRatios(reporter.seconds) == 0 ? 0 : 1;
}

}  // namespace crisp::bench

namespace crisp::bench {

// Declares a comparison at static-initialisation time, next to the benchmarks it compares:
//   static const crisp::bench::Comparing kNotify{"notify_vs_virtual", "BM_Notify", "BM_Virtual"};
struct Comparing {
  Comparing(const char* metric, const char* ours, const char* peer) { Compare(metric, ours, peer); }
};

}  // namespace crisp::bench
