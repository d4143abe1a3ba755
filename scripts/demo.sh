#!/usr/bin/env bash
# Runs the crisp application from a build folder with a fresh persistent data directory
# (unless CRISP_PERSISTENT_DIR names one) and shows where its log went.
set -euo pipefail
build=${1:-build}
persistent=${CRISP_PERSISTENT_DIR:-$PWD/$build/demo-data}
export CRISP_PERSISTENT_DIR=$persistent
mkdir -p "$persistent"
"$build/bin/crisp" --persistent-dir "$persistent"
echo "demo: exit 0; log file: $persistent/Log.log"
