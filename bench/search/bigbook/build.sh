#!/bin/sh
# Builds the benchmark book once: sh build.sh OUTDIR [ENTRIES]
# OUTDIR/book is the EPWING book; OUTDIR/done marks a finished build.
set -eu
src=$(cd "$(dirname "$0")" && pwd)
out=$1
entries=${2:-100000}
[ -f "$out/done" ] && [ "$(cat "$out/done")" = "$entries" ] && exit 0
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -R "$src"/. "$work"/
chmod -R u+w "$work"
cd "$work"
fpwmake ENTRIES="$entries" >/dev/null
fpwmake catalogs >/dev/null
rm -rf "$out/book" "$out/tmp-install"
fpwmake INSTALLDIR="$out/tmp-install" install >/dev/null
mv "$out/tmp-install/big" "$out/book"; rmdir "$out/tmp-install"
echo "$entries" > "$out/done"
