#!/usr/bin/env bash
# Regenerates FixedPointPhysics/FixedPointLutData.cpp from the table rules (run from anywhere).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O0 -I"$root" "$root/scripts/determinism/GenerateLookupTables.cpp" \
  "$root/FixedPointPhysics/LookupTableRules.cpp" -o "$work/generate"
"$work/generate" > "$root/FixedPointPhysics/FixedPointLutData.cpp"
