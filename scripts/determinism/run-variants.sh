#!/usr/bin/env bash
# Builds the determinism driver with every compiler, optimisation level and processor we ship on,
# runs each build (aarch64 under qemu-user) and fails unless all print the same digests.
#   run-variants.sh [WORK_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=${1:-$(mktemp -d)}
mkdir -p "$work"
sources=("$root/scripts/determinism/DeterminismDriver.cpp" "$root"/FixedPointPhysics/*.cpp)
flags=(-std=c++20 -Wall -Wextra -Werror -I"$root")
qemu=(qemu-aarch64 -L /usr/aarch64-linux-gnu)

# name | compiler | options | runner
variants=(
  "gcc-O0|g++|-O0|"
  "gcc-O3|g++|-O3|"
  "clang-O0|clang++|-O0|"
  "clang-O3|clang++|-O3|"
  "gcc-O2-portable|g++|-O2 -DCRISP_FIXEDPOINT_PORTABLE|"
  "aarch64-gcc-O0|aarch64-linux-gnu-g++|-O0|qemu"
  "aarch64-gcc-O3|aarch64-linux-gnu-g++|-O3|qemu"
)

build_and_run() {
  local name=$1 compiler=$2 options=$3 runner=$4
  # shellcheck disable=SC2086
  "$compiler" "${flags[@]}" $options "${sources[@]}" -o "$work/$name" > "$work/$name.build.log" 2>&1 || {
    echo "build failed: $name" > "$work/$name.out"
    cat "$work/$name.build.log" >> "$work/$name.out"
    return 1
  }
  if [ "$runner" = qemu ]; then
    "${qemu[@]}" "$work/$name" > "$work/$name.out" 2>&1
  else
    "$work/$name" > "$work/$name.out" 2>&1
  fi
}

for tool in g++ clang++ aarch64-linux-gnu-g++ qemu-aarch64; do
  command -v "$tool" > /dev/null || { echo "missing tool: $tool (run scripts/bootstrap.sh)"; exit 1; }
done

# Two builds at a time keeps a two-core runner busy without starving it.
pids=()
names=()
for variant in "${variants[@]}"; do
  IFS='|' read -r name compiler options runner <<< "$variant"
  build_and_run "$name" "$compiler" "$options" "$runner" &
  pids+=($!)
  names+=("$name")
  if [ $(( ${#pids[@]} % 2 )) -eq 0 ]; then wait "${pids[-2]}" "${pids[-1]}" || true; fi
done
wait || true

status=0
reference=${names[0]}
for name in "${names[@]}"; do
  if ! grep -q '^all ' "$work/$name.out" 2>/dev/null; then
    echo "FAILED $name:"
    cat "$work/$name.out" 2>/dev/null || true
    status=1
    continue
  fi
  if cmp -s "$work/$reference.out" "$work/$name.out"; then
    echo "same   $name $(awk '/^all /{print $2}' "$work/$name.out")"
  else
    echo "DIFFER $name:"
    diff "$work/$reference.out" "$work/$name.out" || true
    status=1
  fi
done
exit $status
