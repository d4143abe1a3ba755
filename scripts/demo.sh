#!/usr/bin/env bash
# Runs the crisp application from a build folder and shows the log entries it wrote.
# The persistent data directory is CRISP_PERSISTENT_DIR when set (kept as it is: the run appends
# to its Log.log), otherwise a fresh "<build>/demo-data" (emptied first).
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
log=$persistent/Log.log
before=0
if [ -f "$log" ]; then before=$(stat -c %s "$log"); fi
"$build/bin/crisp" --persistent-dir "$persistent"
after=0
if [ -f "$log" ]; then after=$(stat -c %s "$log"); fi
# A log left by an earlier run does not count: this run must have added entries.
if [ "$after" -le "$before" ]; then
  echo "demo: the run wrote no log entries to $log" >&2
  exit 1
fi
entries=$(tail -c +$((before + 1)) "$log")
echo "demo: exit 0; log file: $log ($(grep -c '^ *\[' <<<"$entries") entries from this run), first entries:"
head -n 8 <<<"$entries"
