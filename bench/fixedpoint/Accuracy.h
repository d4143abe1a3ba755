// Accuracy lines printed next to the RATIO lines: for a comparison of two number formats, each
// side's largest absolute error against the exact result over the benchmark's own inputs.
//   ACCURACY <metric> max_abs_error ours <e> peer <e>
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace crisp::bench::fixedpoint {

struct AccuracyReport {
  std::string metric;
  double (*ours)();
  double (*peer)();
};

inline std::vector<AccuracyReport>& AccuracyReports() {
  static std::vector<AccuracyReport> reports;
  return reports;
}

// Declares an accuracy line at static-initialisation time, next to the comparison it belongs to.
struct ReportingAccuracy {
  ReportingAccuracy(const char* metric, double (*ours)(), double (*peer)()) {
    AccuracyReports().push_back({metric, ours, peer});
  }
};

inline void PrintAccuracies() {
  for (const AccuracyReport& report : AccuracyReports()) {
    std::printf("ACCURACY %s max_abs_error ours %.3g peer %.3g\n", report.metric.c_str(), report.ours(), report.peer());
  }
  std::fflush(stdout);
}

}  // namespace crisp::bench::fixedpoint
