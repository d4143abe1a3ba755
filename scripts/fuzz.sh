#!/usr/bin/env bash
# Builds every fuzz target of fuzz/ with clang (libFuzzer, address + undefined-behaviour
# sanitizers) in build-fuzz/ and runs each for SECONDS (default 180), FUZZ_PARALLEL at a time,
# starting from its committed seeds in fuzz/corpus/<target>/. New inputs the fuzzer finds go to
# build-fuzz/corpus/<target>/ (the committed seeds are never touched). A failing input is kept as
# build-fuzz/artifacts/<target>/...; copy it into fuzz/regressions/<target>/ with the mend, where
# every `make test` runs it again.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-180}
shift || true
build=${FUZZ_BUILD:-build-fuzz}
jobs=${JOBS:-$(nproc)}

if [[ ! -f $build/build.ninja ]]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCRISP_BUILD_FUZZ=ON -DCRISP_BUILD_TESTS=OFF \
    -DCRISP_SANITIZE=address,undefined -DCRISP_WERROR=OFF -DCMAKE_BUILD_TYPE=None \
    -DCMAKE_CXX_FLAGS="-O1 -gline-tables-only" -DCMAKE_C_FLAGS="-O1 -gline-tables-only" \
    > "$build.configure.log" 2>&1 || { cat "$build.configure.log"; exit 1; }
fi
cmake --build "$build" -j "$jobs" --target fuzz_targets

targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
  for source in fuzz/*.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}:abort_on_error=1:symbolize=1
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/fuzz/support/lsan-suppressions.txt}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}:halt_on_error=1
# Targets run side by side, FUZZ_PARALLEL at a time (default 2: a CI machine's two cores).
parallel=${FUZZ_PARALLEL:-2}

# Runs one target and writes its summary line to $build/fuzz-<target>.result.
run_target() {
  local target=$1 work=$build/corpus/$1 artifacts=$build/artifacts/$1 log=$build/fuzz-$1.log status=ok
  mkdir -p "$work" "$artifacts" "fuzz/corpus/$target"
  if ! "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 -timeout=25 -rss_limit_mb=2048 \
      -artifact_prefix="$artifacts/" "$work" "fuzz/corpus/$target" > "$log" 2>&1; then
    status=FAILED
  fi
  local executions speed coverage features
  executions=$(grep -oE 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -oE '[0-9]+$' || echo 0)
  speed=$(grep -oE 'stat::average_exec_per_sec: *[0-9]+' "$log" | grep -oE '[0-9]+$' || echo 0)
  coverage=$(grep -oE 'cov: [0-9]+' "$log" | tail -1 | grep -oE '[0-9]+' || echo 0)
  features=$(grep -oE 'ft: [0-9]+' "$log" | tail -1 | grep -oE '[0-9]+' || echo 0)
  printf '%-16s %10s %8s %8s %8s %s\n' "$target" "$executions" "$speed" "$coverage" "$features" "$status" \
    > "$build/fuzz-$target.result"
  cat "$build/fuzz-$target.result"
  if [[ $status != ok ]]; then
    grep -E "ERROR|fuzz check failed|SUMMARY|Test unit written" "$log" | head -20 || true
  fi
}

echo "fuzzing ${#targets[@]} targets for ${seconds}s each, $parallel at a time"
running=0
for target in "${targets[@]}"; do
  rm -f "$build/fuzz-$target.result"
  run_target "$target" &
  running=$((running + 1))
  if [[ $running -ge $parallel ]]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait || true

failed=()
{
  printf '%-16s %10s %8s %8s %8s\n' target executions "exec/s" coverage features
  for target in "${targets[@]}"; do
    cat "$build/fuzz-$target.result" 2>/dev/null || printf '%-16s did not run\n' "$target"
  done
} > "$build/fuzz-summary.txt"
for target in "${targets[@]}"; do
  grep -q ' ok$' "$build/fuzz-$target.result" 2>/dev/null || failed+=("$target")
done
echo
cat "$build/fuzz-summary.txt"
if [[ ${#failed[@]} -gt 0 ]]; then
  echo "fuzzing found failures in: ${failed[*]} (inputs in $build/artifacts/, logs in $build/fuzz-*.log)"
  exit 1
fi
