#!/usr/bin/env bash
# Runs bench_kits against its peers (xz, md5sum, and in-process liblzma and OpenSSL) on files made
# here: a 64 MB mixed file for the LZMA comparisons (its first 32 MB for encoding) and a 256 MB file
# for MD5, in a temporary directory removed afterwards.
set -euo pipefail
program=${1:?usage: run.sh PATH-TO-bench_kits}
work=$(mktemp -d "${TMPDIR:-/tmp}/crisp-bench-kits-XXXXXX")
trap 'rm -rf "$work"' EXIT

python3 - "$work/mixed.bin" "$work/large.bin" <<'PY'
import os, random, sys
random.seed(2026)
words = ("asset bundle window scene update version manifest player texture sound effect "
         "timer tick notify loader queue priority layer canvas render shadow light camera "
         "the of and to in is for with on as by at from").split()
out = bytearray()
target = 64 * 1024 * 1024
while len(out) < target:
    kind = random.random()
    if kind < 0.35:    # prose-like text
        out += " ".join(random.choices(words, k=random.randint(200, 2000))).encode() + b"\n"
    elif kind < 0.55:  # incompressible noise
        out += os.urandom(random.randint(1024, 65536))
    elif kind < 0.70:  # runs of one byte value
        out += bytes([random.randrange(256)]) * random.randint(256, 32768)
    elif kind < 0.85:  # structured records
        out += b"".join(b"%08d,%d,%.3f;" % (i, random.randrange(1000), random.random())
                        for i in range(random.randint(100, 1000)))
    elif out:          # repeats of earlier data, near and far
        start = random.randrange(len(out))
        out += out[start:start + random.randint(512, 16384)]
with open(sys.argv[1], "wb") as f:
    f.write(out[:target])
with open(sys.argv[2], "wb") as f:
    for _ in range(256):
        f.write(os.urandom(1024 * 1024))
PY

head -c 33554432 "$work/mixed.bin" > "$work/mixed32.bin"

KITS_BENCH_DIR="$work" "$program" "${@:2}"
