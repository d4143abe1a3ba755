#!/usr/bin/env bash
# Builds the demo game module as a game team does (against this build's framework, installed into
# a prefix under the build directory), then runs bench_launch with it.
set -euo pipefail
program=${1:?usage: run.sh PATH-TO-bench_launch}
build_dir=$(cd "$(dirname "$(dirname "$program")")" && pwd)
work=$build_dir/launch-bench
mkdir -p "$work"
echo "launch: building the demo game module against the installed framework (logs in $work)"
cmake --install "$build_dir" --prefix "$work/prefix" > "$work/install.log"
cmake -S demo/game -B "$work/game" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" -DCMAKE_BUILD_TYPE=Release > "$work/game.log"
cmake --build "$work/game" >> "$work/game.log"
exec "$program" --module "$work/game/libDemoGame.so" "${@:2}"
