#!/bin/sh
# Builds the EPWING book "jargon" with FreePWING: subbook "jargon" from the
# Jargon File and subbook "devil" from The Devil's Dictionary (Debian's
# dict-jargon and dict-devil, dictd format).
#   build-book.sh [--only FILE] [--limit N] BOOKDIR
# BOOKDIR receives CATALOGS, jargon/DATA/HONMON, jargon/GAIJI/GAI16H,
# devil/DATA/HONMON and jargon.map, the gaiji map that tells viewers which
# character each narrow external character is; it is replaced as a whole
# once the build has succeeded.
# --only keeps the entries with the headwords listed in FILE (one a line),
# --limit the first N entries of each dictionary.
# JARGON_INDEX, JARGON_DICT, DEVIL_INDEX, DEVIL_DICT override the sources.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
only= limit=
while [ $# -gt 1 ]; do
    case $1 in
        --only) only=$(cd "$(dirname "$2")" && pwd)/$(basename "$2"); shift 2 ;;
        --limit) limit=$2; shift 2 ;;
        *) break ;;
    esac
done
[ $# -eq 1 ] || { echo "usage: $0 [--only FILE] [--limit N] BOOKDIR" >&2; exit 2; }
book=$1
dictd=/usr/share/dictd
: "${JARGON_INDEX:=$dictd/jargon.index}" "${JARGON_DICT:=$dictd/jargon.dict.dz}"
: "${DEVIL_INDEX:=$dictd/devil.index}" "${DEVIL_DICT:=$dictd/devil.dict.dz}"
for f in "$JARGON_INDEX" "$JARGON_DICT" "$DEVIL_INDEX" "$DEVIL_DICT"; do
    [ -r "$f" ] || { echo "$0: missing $f (Debian packages dict-jargon, dict-devil)" >&2; exit 1; }
done
[ -r /usr/share/freepwing/fpwutils.mk ] || { echo "$0: FreePWING is not installed" >&2; exit 1; }

mkdir -p "$(dirname "$book")"
work=$(mktemp -d "$(dirname "$book")/.jargon-build.XXXXXX")
trap 'rm -rf "$work"' EXIT

abs() { case $1 in /*) echo "$1" ;; *) echo "$PWD/$1" ;; esac; }

# One FreePWING project per subbook; both are made at the same time.
subbook() { # NAME STYLE INDEX DICT
    mkdir -p "$work/$1"
    perl "$here/narrowfont.pl" "$work/$1" "$4"
    flags="--style $2 --index $(abs "$3") --dict $(abs "$4")"
    [ -n "$only" ] && flags="$flags --only $only"
    [ -n "$limit" ] && flags="$flags --limit $limit"
    cat > "$work/$1/Makefile" <<EOF
PACKAGE = $1
DIR = $1
FPWPARSER = $here/dictd2fpw.pl
FPWPARSERFLAGS = $flags
HALFCHARS = halfchar.txt
include fpwutils.mk
EOF
    (cd "$work/$1" && make -s -I/usr/share/freepwing >log 2>&1) || { cat "$work/$1/log" >&2; return 1; }
}
subbook jargon jargon "$JARGON_INDEX" "$JARGON_DICT" & j=$!
subbook devil devil "$DEVIL_INDEX" "$DEVIL_DICT" & d=$!
status=0
wait $j || status=1
wait $d || status=1
[ $status -eq 0 ] || exit 1
grep -h 'entries' "$work"/*/log >&2 || true

# Titles are JIS X 0208 in the catalog, so they are written full-width.
{
    printf '[Catalog]\nFileName = CATALOGS\nType = EPWING1\nBooks = 2\n'
    for s in jargon devil; do
        case $s in
            jargon) title='Ｊａｒｇｏｎ　Ｆｉｌｅ　４．４．７' ;;
            devil) title='Ｔｈｅ　Ｄｅｖｉｌ’ｓ　Ｄｉｃｔｉｏｎａｒｙ' ;;
        esac
        printf '\n[Book]\nTitle = "%s"\nBookType = 6001\nDirectory = "%s"\n' "$title" "$s"
        [ -s "$work/$s/gai16h" ] && printf 'HanGaiji = "GAI16H"\n'
    done
} | iconv -f UTF-8 -t EUC-JP > "$work/catalogs.txt"
/usr/share/freepwing/catdump -u "$work/catalogs.txt" "$work/CATALOGS"

out="$work/book"
mkdir -p "$out"
mv "$work/CATALOGS" "$out/CATALOGS"
for s in jargon devil; do
    mkdir -p "$out/$s/DATA"
    mv "$work/$s/honmon" "$out/$s/DATA/HONMON"
    if [ -s "$work/$s/gai16h" ]; then
        mkdir -p "$out/$s/GAIJI"
        mv "$work/$s/gai16h" "$out/$s/GAIJI/GAI16H"
        mv "$work/$s/gaiji.map" "$out/$s.map"
    fi
done
chmod -R a+rX "$out"
rm -rf "$book.old"
[ -e "$book" ] && mv "$book" "$book.old"
mv "$out" "$book"
rm -rf "$book.old"
