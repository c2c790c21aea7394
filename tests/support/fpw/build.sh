#!/bin/sh
# Builds the test books from these sources.
# usage: sh build.sh OUTDIR
#   OUTDIR/book      EPWING book, two subbooks (sample, sample2 with the same text)
#   OUTDIR/appendix  appendix for the first subbook (catalogs, sample/data/furoku)
#   OUTDIR/ebbook    the same text as an EB-format book (catalog, SAMPLE/START)
#   OUTDIR/latin     the EPWING book marked ISO 8859-1, first title in Latin-1
# needs: freepwing, eb-utils (ebappendix), perl, iconv, GNU make
set -eu
src=$(cd "$(dirname "$0")" && pwd)
out=$1
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -R "$src"/. "$work"/
chmod -R u+w "$work"
cd "$work"
fpwmake >/dev/null
fpwmake catalogs >/dev/null
fpwmake INSTALLDIR="$out/tmp-install" install >/dev/null
rm -rf "$out/book"; mv "$out/tmp-install/sample" "$out/book"; rmdir "$out/tmp-install"
cp -R "$out/book/sample" "$out/book/sample2"
rm -rf "$out/appendix"; mkdir -p "$out/appendix"
ebappendix -o "$out/appendix" appendix >/dev/null
# EB layout: binary "catalog" made by FreePWING's catdump, honmon renamed START
rm -rf "$out/ebbook"; mkdir -p "$out/ebbook/SAMPLE"
iconv -f UTF-8 -t EUC-JP > catalog.txt <<'CAT'
[Catalog]
FileName   = catalog
Type       = EB
Books      = 1

[Book]
Title      = "ＥＢ試験用辞書"
BookType   = 0100
Directory  = "SAMPLE"
CAT
/usr/share/freepwing/catdump -u catalog.txt "$out/ebbook/catalog"
cp honmon "$out/ebbook/SAMPLE/START"
# ISO 8859-1: a LANGUAGE file with code 1; such titles are read as raw bytes.
rm -rf "$out/latin"; cp -R "$out/book" "$out/latin"
perl -e 'print pack("n", 1), "\0" x 14' > "$out/latin/language"
perl -e '
    open my $f, "+<:raw", $ARGV[0] or die $!;
    seek $f, 16 + 2, 0;
    my $title = "Prix \xA3\xC1 caf\xE9";
    print $f $title, "\0" x (80 - length $title);
' "$out/latin/catalogs"
