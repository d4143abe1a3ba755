#!/usr/bin/env bash
# Runs bench_assets, then the content tool against zip and xz on the same files: 200 MB in 2,000
# files (100 directories of 20 files of 100 KiB, half text-like, half noise), all with the same
# parallelism (JOBS, default the processor count), in a temporary directory removed afterwards.
#   RATIO content_bundle_vs_zip0  `crisp-content bundle` against `zip -0 -r` of each directory
#   RATIO content_build_vs_zip    `crisp-content build` against `zip -0 -r` plus `xz --format=lzma`
#                                 of each directory (needs the tool's publish step; n/a without it)
set -euo pipefail
program=${1:?usage: run.sh PATH-TO-bench_assets}
"$program" "${@:2}"

build_dir=$(dirname "$(dirname "$program")")
cmake --build "$build_dir" --target crisp-content > /dev/null
tool=$build_dir/bin/crisp-content
jobs=${JOBS:-$(nproc)}
work=$(mktemp -d "${TMPDIR:-/tmp}/crisp-bench-assets-XXXXXX")
trap 'rm -rf "$work"' EXIT

python3 - "$work/content" <<'PY'
import os, random, sys
random.seed(2026)
root = sys.argv[1]
words = b"asset bundle window scene update version manifest player texture sound".split()
for d in range(100):
    folder = os.path.join(root, "Assets", "Content", "Bench", "Dir%03d" % d)
    os.makedirs(folder)
    for f in range(20):
        if f % 2:
            data = os.urandom(100 * 1024)
        else:
            data = b" ".join(random.choices(words, k=20000))[:100 * 1024]
        with open(os.path.join(folder, "Asset%02d.bytes" % f), "wb") as out:
            out.write(data)
PY

now() { date +%s.%N; }
seconds() { python3 -c "print(f'{$2 - $1:.3f}')"; }
ratio() { python3 -c "print(f'{($2 - $1) / ($4 - $3):.3f}')"; }
dirs=$(cd "$work/content" && find Assets -mindepth 3 -maxdepth 3 -type d | sort)

t0=$(now)
"$tool" bundle "$work/content" "$work/ab" --jobs "$jobs" > /dev/null
t1=$(now)
mkdir -p "$work/zips"
(cd "$work/content" && printf '%s\n' $dirs | xargs -P "$jobs" -I{} sh -c 'zip -q -0 -r "$0/zips/$(echo {} | tr / _).zip" {}' "$work")
t2=$(now)
echo "content: 200 MB in 2000 files; bundle $(seconds $t0 $t1) s, zip -0 $(seconds $t1 $t2) s (jobs $jobs)"
echo "RATIO content_bundle_vs_zip0 $(ratio $t0 $t1 $t1 $t2)"

t3=$(now)
if "$tool" build "$work/content" "$work/out" --version 1.0.0 --jobs "$jobs" > /dev/null 2> "$work/build.err"; then
  t4=$(now)
  (cd "$work/zips" && ls *.zip | xargs -P "$jobs" -I{} xz -k -q --format=lzma -T1 {})
  t5=$(now)
  echo "build $(seconds $t3 $t4) s, zip -0 + xz $(python3 -c "print(f'{$t2 - $t1 + $t5 - $t4:.3f}')") s"
  python3 -c "print(f'RATIO content_build_vs_zip {($t4 - $t3) / ($t2 - $t1 + $t5 - $t4):.3f}')"
else
  echo "RATIO content_build_vs_zip n/a ($(head -1 "$work/build.err"))"
fi
