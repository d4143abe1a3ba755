// Runs every benchmark of this suite and prints its RATIO lines (see bench/common/Ratio.h).
// The runs are short, so each benchmark is repeated with the repetitions of all benchmarks
// interleaved at random: ours and its peer see the same load, and the ratio uses the medians.
#include "common/Ratio.h"

int main(int argc, char** argv) {
  return crisp::bench::RunAndReport(argc, argv,
                                    {"--benchmark_repetitions=7", "--benchmark_enable_random_interleaving=true",
                                     "--benchmark_display_aggregates_only=true"});
}
