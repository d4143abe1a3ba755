#!/usr/bin/env bash
# Runs the crisp application from a build folder and shows the log file it left.
# The persistent data directory is CRISP_PERSISTENT_DIR when set (kept as it is), otherwise a
# fresh "<build>/demo-data" (emptied first, so the log shows this run only).
set -euo pipefail
build=${1:-build}
if [ -n "${CRISP_PERSISTENT_DIR:-}" ]; then
  persistent=$CRISP_PERSISTENT_DIR
else
  persistent=$PWD/$build/demo-data
  rm -rf "$persistent"
fi
export CRISP_PERSISTENT_DIR=$persistent
mkdir -p "$persistent"
"$build/bin/crisp" --persistent-dir "$persistent"
log=$persistent/Log.log
if [ ! -s "$log" ]; then
  echo "demo: no log file at $log" >&2
  exit 1
fi
echo "demo: exit 0; log file: $log ($(grep -c '^ *\[' "$log") entries), first entries:"
head -n 8 "$log"
