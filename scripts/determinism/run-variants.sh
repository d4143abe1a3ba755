#!/usr/bin/env bash
# Builds the determinism driver for one group of targets, runs every build and fails unless each
# prints exactly expected-digests.txt (the digests of the x86-64 reference build).
#   run-variants.sh GROUP [WORK_DIR]
# Groups:
#   host      g++ and clang++ at -O0/-O3, the x86 assembly off (-O2), and the portable two-word
#             128-bit arithmetic forced (g++ and clang++, -O0/-O3)
#   aarch64   64-bit ARM, g++ -O0/-O3, under qemu-aarch64
#   armhf     32-bit ARM (no __int128), g++ -O0/-O3, under qemu-arm
#   wasm32    WebAssembly, em++ -O0/-O3, under Node
# A group whose toolchain is missing prints SKIPPED with the tool's name and exits 77, which CTest
# reports as skipped (never as passed).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
group=${1:?usage: run-variants.sh host|aarch64|armhf|wasm32 [WORK_DIR]}
work=${2:-$(mktemp -d)}/$group
mkdir -p "$work"
sources=("$here/DeterminismDriver.cpp" "$root"/FixedPointPhysics/*.cpp)
flags=(-std=c++20 -Wall -Wextra -Werror -I"$root")
expected=$here/expected-digests.txt

# name | compiler | options | runner
case $group in
  host)
    tools=(g++ clang++)
    variants=(
      "gcc-O0|g++|-O0|"
      "gcc-O3|g++|-O3|"
      "clang-O0|clang++|-O0|"
      "clang-O3|clang++|-O3|"
      "gcc-O2-no-asm|g++|-O2 -DCRISP_FIXEDPOINT_PORTABLE|"
      "gcc-O0-no-int128|g++|-O0 -DCRISP_FIXEDPOINT_NO_INT128|"
      "gcc-O3-no-int128|g++|-O3 -DCRISP_FIXEDPOINT_NO_INT128|"
      "clang-O0-no-int128|clang++|-O0 -DCRISP_FIXEDPOINT_NO_INT128|"
      "clang-O3-no-int128|clang++|-O3 -DCRISP_FIXEDPOINT_NO_INT128|"
    ) ;;
  aarch64)
    tools=(aarch64-linux-gnu-g++ qemu-aarch64)
    variants=(
      "aarch64-gcc-O0|aarch64-linux-gnu-g++|-O0|qemu-aarch64 -L /usr/aarch64-linux-gnu"
      "aarch64-gcc-O3|aarch64-linux-gnu-g++|-O3|qemu-aarch64 -L /usr/aarch64-linux-gnu"
    ) ;;
  armhf)
    tools=(arm-linux-gnueabihf-g++ qemu-arm)
    variants=(
      "armhf-gcc-O0|arm-linux-gnueabihf-g++|-O0|qemu-arm -L /usr/arm-linux-gnueabihf"
      "armhf-gcc-O3|arm-linux-gnueabihf-g++|-O3|qemu-arm -L /usr/arm-linux-gnueabihf"
    ) ;;
  wasm32)
    # Sqrt of a negative value throws, so exceptions stay on; a single-file output loads in Node
    # without fetch; Debian's Emscripten finds its JavaScript tools through NODE_PATH. Its system
    # libraries come prebuilt (a frozen cache), so no build pays for them.
    tools=(em++ node)
    export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
    variants=(
      "wasm32-O0|em++|-O0 -fexceptions -sSINGLE_FILE=1|node"
      "wasm32-O3|em++|-O3 -fexceptions -sSINGLE_FILE=1|node"
    ) ;;
  *)
    echo "unknown group: $group" >&2
    exit 2 ;;
esac

for tool in "${tools[@]}"; do
  if ! command -v "$tool" > /dev/null; then
    echo "SKIPPED $group: missing tool $tool (scripts/bootstrap.sh installs it from scripts/packages.txt)"
    exit 77
  fi
done

build_and_run() {
  local name=$1 compiler=$2 options=$3 runner=$4
  local output=$work/$name
  [ "$compiler" = em++ ] && output=$work/$name.js
  # shellcheck disable=SC2086
  "$compiler" "${flags[@]}" $options "${sources[@]}" -o "$output" > "$work/$name.build.log" 2>&1 || {
    echo "build failed: $name" > "$work/$name.out"
    cat "$work/$name.build.log" >> "$work/$name.out"
    return 1
  }
  # shellcheck disable=SC2086
  $runner "$output" > "$work/$name.out" 2>&1
}

# Two builds at a time keeps a two-core runner busy without starving it.
names=()
running=0
for variant in "${variants[@]}"; do
  IFS='|' read -r name compiler options runner <<< "$variant"
  build_and_run "$name" "$compiler" "$options" "$runner" &
  names+=("$name")
  running=$((running + 1))
  if [ $running -eq 2 ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait || true

status=0
for name in "${names[@]}"; do
  if ! grep -q '^all ' "$work/$name.out" 2>/dev/null; then
    echo "FAILED $name:"
    cat "$work/$name.out" 2>/dev/null || true
    status=1
  elif cmp -s "$expected" "$work/$name.out"; then
    echo "same   $name $(awk '/^all /{print $2}' "$work/$name.out")"
  else
    echo "DIFFER $name (expected ${expected#"$root"/}):"
    diff "$expected" "$work/$name.out" || true
    status=1
  fi
done
exit $status
