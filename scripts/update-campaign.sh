#!/usr/bin/env bash
# The long fault campaign of the updater: kills at random points, a misbehaving server, forged
# lists and a full disk, repeated for ROUNDS kill rounds per pass and PASSES passes (defaults 200
# and 5). Prints the totals: runs / corrupted caches / unverified files.
#   scripts/update-campaign.sh [ROUNDS] [PASSES]
set -euo pipefail
cd "$(dirname "$0")/.."
ROUNDS=${1:-200}
PASSES=${2:-5}
BUILD=${BUILD:-build}
make --no-print-directory build BUILD="$BUILD" TARGET=test_Internal_UpgradeCampaign JOBS="${JOBS:-4}" >/dev/null
runs=0; corrupted=0; unverified=0; failed=0
for pass in $(seq 1 "$PASSES"); do
  log="$BUILD/update-campaign-pass-$pass.log"
  if ! CRISP_CAMPAIGN_ROUNDS=$ROUNDS "$BUILD/tests/test_Internal_UpgradeCampaign" > "$log" 2>&1; then
    failed=$((failed + 1))
    echo "pass $pass failed, its output: $log"
  fi
  out=$(cat "$log")
  while read -r _ _ r _ _ c _ _ u; do
    runs=$((runs + r)); corrupted=$((corrupted + c)); unverified=$((unverified + u))
  done < <(grep '^campaign runs ' <<<"$out")
  echo "pass $pass: $(grep -c '^campaign runs ' <<<"$out") scenarios, totals so far: runs $runs corrupted caches $corrupted unverified files $unverified"
done
echo "runs $runs"
echo "corrupted caches $corrupted"
echo "unverified files $unverified"
echo "failed passes $failed"
[ "$corrupted" -eq 0 ] && [ "$unverified" -eq 0 ] && [ "$failed" -eq 0 ]
