#!/usr/bin/env bash
# The whole launch from a cold start, then a warm one:
#   1. the demo game module is built as a game team builds one, against the installed framework;
#   2. the content (the entry template, the framework's ABI descriptors, the packed module) is
#      bundled, packed and signed by the content tool: an older build goes into the packaged data,
#      the current one onto a content server (crisp-serve on a free loopback port);
#   3. the launcher runs against it with a fresh persistent data directory: version check,
#      verified download (progress in the terminal), manifest, descriptors, module, entry template;
#      the game runs its fixed-point simulation and quits by itself;
#   4. a second run with the same directory starts warm.
# The cold run writes its frames (splash, loading during the download, the game) as PNG files to
# "<build>/demo-frames" (or $CRISP_FRAMES_DIR).
# CRISP_PERSISTENT_DIR names the persistent directory instead of a fresh "<build>/demo-data".
set -euo pipefail
build=${1:-build}
root=$PWD
case $build in /*) ;; *) build=$root/$build ;; esac
bin=$build/bin
work=$build/demo
mkdir -p "$work"
# One demo at a time per build: a second one (`make demo` while the tests run theirs) would
# rebuild and delete the staged content under the first one's feet.
exec 9>"$work.lock"
flock 9

say() { echo "demo: $*"; }

# 1. The game module against the installed framework.
say "building the game module against the installed framework"
cmake --install "$build" --prefix "$work/prefix" > "$work/install.log"
cmake -S demo/game -B "$work/game" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" -DCMAKE_BUILD_TYPE=RelWithDebInfo > "$work/game.log"
cmake --build "$work/game" >> "$work/game.log"
module=$work/game/libDemoGame.so

# 2. Content: the packaged build lacks the module, the server's has it.
stage() {  # stage DIR WITH_MODULE
  rm -rf "$1" && mkdir -p "$1" && cp -r demo/content/. "$1/"
  for library in Library.dll CoreExtensions.dll System.dll IssueTracker.dll EngineCore.dll EngineJson.dll StandardLibrary.dll; do
    "$bin/crisp-pack" descriptor "$library" "$1/Assets/Content/Core/$library.bytes"
  done
  if [ "$2" = 1 ]; then
    mkdir -p "$1/Assets/Content/Dll"
    "$bin/crisp-pack" pack "$module" "$1/Assets/Content/Dll/DemoGame.dll.bytes"
  fi
}
key=$work/content.key
[ -f "$key" ] || "$bin/crisp-content" keygen "$key" "$work/content.pub" > /dev/null
public=$(cat "$work/content.pub")
stage "$work/content-old" 0
stage "$work/content-new" 1
rm -rf "$work/out-old" "$work/out-new"
"$bin/crisp-content" build "$work/content-old" "$work/out-old" --version 1.0.0 --key "$key" > "$work/content.log"
"$bin/crisp-content" build "$work/content-new" "$work/out-new" --version 1.0.1 --key "$key" >> "$work/content.log"

# 3. The content server.
rm -f "$work/port"
"$bin/crisp-serve" "$work/out-new/server" --port-file "$work/port" --latency 200 > "$work/serve.log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
[ -s "$work/port" ] || { echo "demo: the content server did not start" >&2; cat "$work/serve.log" >&2; exit 1; }
cdn="http://127.0.0.1:$(cat "$work/port")"
say "content server at $cdn"

# The packaged data: scenes and service templates next to the executable, the older content, and
# the update manager's template pointed at the server with the content key.
packaged=$work/packaged
rm -rf "$packaged" && cp -r "$bin/packaged" "$packaged"
rm -rf "$packaged/AB" && cp -r "$work/out-old/packaged/AB" "$packaged/AB"
python3 - "$packaged/Resources/Core/MgrUpgrade.json" "$cdn" "$public" <<'PY'
import json, sys
path, cdn, key = sys.argv[1:]
document = json.load(open(path))
document["components"][0]["fields"].update({"cdn": cdn, "publicKey": key})
json.dump(document, open(path, "w"), indent=2)
PY

if [ -n "${CRISP_PERSISTENT_DIR:-}" ]; then
  persistent=$CRISP_PERSISTENT_DIR
else
  persistent=$build/demo-data
  rm -rf "$persistent"
fi
mkdir -p "$persistent"
log=$persistent/Log.log

frames=${CRISP_FRAMES_DIR:-$build/demo-frames}
rm -rf "$frames"

run() {  # run NAME [OPTIONS]: one launch; the game quits by itself, --frames only bounds a stuck run
  local before=0 name=$1
  shift
  [ -f "$log" ] && before=$(stat -c %s "$log")
  say "$name run"
  "$bin/crisp" --persistent-dir "$persistent" --packaged-dir "$packaged" --frames 3600 "$@"
  entries=$(tail -c +$((before + 1)) "$log")
  grep -q "demo game: done after" <<<"$entries" || { echo "demo: the game did not run to its end; log: $log" >&2; exit 1; }
  grep -E "LoadMetadataForAOTAssembly:Library.dll|starting warm|launcher: module|demo game: done" <<<"$entries" | sed 's/^/  /'
}
run cold --frames-out "$frames"
run warm
for frame in splash loading game; do
  [ -f "$frames/$frame.png" ] || { echo "demo: the frame $frame.png was not written" >&2; exit 1; }
done
say "frames of the cold run: $frames/splash.png $frames/loading.png $frames/game.png"
say "exit 0; log file: $log"
