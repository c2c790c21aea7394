#!/bin/sh
# Sets up the demo: the Jargon File / Devil's Dictionary book under the demo
# root, and a first-run configuration that lists both of its dictionaries.
#   make-demo.sh BUILD_DIR DEMO_ROOT DEMO_CONFIG
# The book is rebuilt only when the converter or its sources changed; the
# configuration is written only when there is none, so the user's changes
# survive.
set -eu
[ $# -eq 3 ] || { echo "usage: $0 BUILD_DIR DEMO_ROOT DEMO_CONFIG" >&2; exit 2; }
src=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$2" "$3"
root=$(cd "$2" && pwd)
config=$(cd "$3" && pwd)
book=$root/home/zaurus/dict/jargon
stamp=$root/.jargon-book.stamp

dictd=/usr/share/dictd
want=$( {
    cat "$src"/tools/jargon/*
    for f in jargon.index jargon.dict.dz devil.index devil.dict.dz; do
        stat -c '%n %s %Y' "$dictd/$f" 2>/dev/null || echo "$f missing"
    done
    dpkg-query -W -f='${Version}\n' freepwing 2>/dev/null || true
} | sha256sum | cut -d' ' -f1)

if [ -f "$book/CATALOGS" ] && [ "$(cat "$stamp" 2>/dev/null)" = "$want" ]; then
    echo "Demo book is up to date: $book"
else
    echo "Building the demo book into $book"
    start=$(date +%s)
    rm -f "$stamp"
    "$src/tools/jargon/build-book.sh" "$book"
    echo "$want" > "$stamp"
    echo "Demo book built in $(( $(date +%s) - start )) s"
fi

conf=$config/quorl/quorl.conf
if [ -e "$conf" ]; then
    echo "Keeping the existing configuration: $conf"
    exit 0
fi
mkdir -p "$config/quorl"
# Both dictionaries in group 4 (the current group at first start) and in the
# core group 0.
cat > "$conf.tmp" <<EOF
[Main]
NumberOfBooks = 2
GroupNumber = 4

[Book0]
BookTitle = Jargon File 4.4.7
BookPath = $book
BookSubPos = 0
BookAltTitle = Jargon
BookAltTitleColor = #000080
StopCodeMode = 0
StopCode0 = 0
StopCode1 = 0
Priority0 = 1
Priority4 = 1
MenuEnabled = 1

[Book1]
BookTitle = The Devil's Dictionary
BookPath = $book
BookSubPos = 1
BookAltTitle = Devil
BookAltTitleColor = #800000
StopCodeMode = 0
StopCode0 = 0
StopCode1 = 0
Priority0 = 2
Priority4 = 2
MenuEnabled = 1
EOF
mv "$conf.tmp" "$conf"
echo "Wrote the first-run configuration: $conf"
