#!/usr/bin/env bash
# The ui suite: five repetitions of each benchmark, interleaved, the fastest of each counting for
# its RATIO line (the machine running it is usually shared).
set -euo pipefail
program=$1
shift
exec "$program" --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=false "$@"
