#!/usr/bin/env bash
# Fetches Debian's libfixmath source package into OUT_DIR (OUT_DIR/libfixmath-*/), the peer of the
# fixed-point benchmarks, compiled by the benchmark build itself.
#   fetch-libfixmath.sh OUT_DIR
# `apt-get source` runs against a private copy of the machine's Debian mirrors turned into
# deb-src entries, with private package lists: the system's apt configuration and lists stay as
# they are and no root is needed. apt checks the mirror's signed Release file against the system's
# archive keyring and every downloaded file against its hashes, as it does for binary packages.
set -euo pipefail
out=${1:?usage: fetch-libfixmath.sh OUT_DIR}
mkdir -p "$out"
out=$(cd "$out" && pwd)
if compgen -G "$out/libfixmath-*/libfixmath/fix16.c" > /dev/null; then exit 0; fi

apt_dir=$out/apt
rm -rf "$apt_dir"
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
# deb822 files: every "Types: deb" stanza also as deb-src; one-line lists: every "deb " line.
for file in /etc/apt/sources.list.d/*.sources; do
  [ -f "$file" ] && sed -E 's/^Types:.*/Types: deb-src/' "$file" > "$apt_dir/sources.list.d/$(basename "$file")"
done
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$file" ] && sed -nE 's/^deb[[:space:]]+/deb-src /p' "$file" > "$apt_dir/sources.list.d/$(basename "$file").list"
done
options=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
         -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
         -o "APT::Sandbox::User=$(id -un)" -o "Acquire::Languages=none")
echo "libfixmath: fetching Debian's source package"
# A third-party repository without source packages fails its part of the update; the Debian
# mirrors' lists still arrive, and `apt-get source` below says clearly if libfixmath is not found.
apt-get "${options[@]}" -qq update || echo "libfixmath: some source lists could not be updated; trying the rest"
(cd "$out" && apt-get "${options[@]}" -qq source libfixmath)
rm -rf "$apt_dir"
compgen -G "$out/libfixmath-*/libfixmath/fix16.c" > /dev/null || {
  echo "libfixmath: the source package has no libfixmath/fix16.c" >&2
  exit 1
}
