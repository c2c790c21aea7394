#!/bin/sh
# make-demo.sh: builds the book once, writes the first-run configuration once.
# Exit code 77 marks the test skipped when FreePWING or the dictionaries are absent.
set -eu
src=$1
for f in /usr/share/freepwing/fpwutils.mk /usr/share/dictd/jargon.index /usr/share/dictd/devil.index; do
    [ -e "$f" ] || { echo "skipped: $f missing"; exit 77; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$src/tools/demo/make-demo.sh" "$tmp/build" "$tmp/root" "$tmp/config" > "$tmp/out1"
book=$tmp/root/home/zaurus/dict/jargon
conf=$tmp/config/quorl/quorl.conf
[ -f "$book/CATALOGS" ] || fail "no CATALOGS in $book"
ebinfo "$book" | grep -q 'the number of subbooks: 2' || fail "book does not bind with two subbooks"
# The gaiji map beside the book: the Jargon File's curly quotes as text.
grep -q "$(printf 'u2018$')" "$book/jargon.map" || fail "no gaiji map for the Jargon File beside the book"

# Each line must be present as written.
while IFS= read -r line; do
    grep -qxF "$line" "$conf" || fail "missing in $conf: $line"
done <<LINES
[Main]
NumberOfBooks = 2
GroupNumber = 4
[Book0]
[Book1]
BookPath = $book
BookSubPos = 0
BookSubPos = 1
Priority0 = 1
Priority4 = 1
Priority0 = 2
Priority4 = 2
StopCodeMode = 0
LINES
[ "$(grep -c "^BookPath = $book\$" "$conf")" = 2 ] || fail "BookPath not in both books"

# Second run: nothing rebuilt, the user's configuration kept.
echo "FontSize = 20" >> "$conf"
cp "$conf" "$tmp/conf.before"
before=$(stat -c %Y "$book/CATALOGS")
sleep 1
"$src/tools/demo/make-demo.sh" "$tmp/build" "$tmp/root" "$tmp/config" > "$tmp/out2"
grep -q 'up to date' "$tmp/out2" || fail "book rebuilt although nothing changed"
[ "$(stat -c %Y "$book/CATALOGS")" = "$before" ] || fail "CATALOGS rewritten"
cmp -s "$conf" "$tmp/conf.before" || fail "configuration overwritten"
echo "PASS"
