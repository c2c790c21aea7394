#!/bin/sh
# Installs the build into a fresh prefix and checks what a desktop needs:
# the programs, the desktop entry, the AppStream metadata, the icon, the
# manual page and the translations. Validators that are not installed are
# skipped with a note; everything else must hold.
# usage: check-install.sh BUILD_DIR APP_ID VERSION PNG_SIZES ("" when none are built)
set -u
build=$1 id=$2 version=$3 sizes=$4
prefix=$(mktemp -d "${TMPDIR:-/tmp}/quorl-install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
skip() { echo "SKIP: $*"; }

if ! cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1; then
    cat "$prefix.log"; rm -f "$prefix.log"
    echo "FAIL: cmake --install"; exit 1
fi
rm -f "$prefix.log"

# Programs: quorl, and qcop where the build makes it; nothing else.
[ -x "$prefix/bin/quorl" ] || fail "bin/quorl missing or not executable"
for f in "$prefix"/bin/*; do
    case ${f##*/} in
    quorl) ;;
    qcop) [ -x "$f" ] || fail "bin/qcop not executable" ;;
    *) fail "unexpected program bin/${f##*/}" ;;
    esac
done
help=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$prefix/bin/quorl" --help 2>&1) ||
    fail "installed quorl --help: $help"
shown=$(env -u DISPLAY QT_QPA_PLATFORM=xcb "$prefix/bin/quorl" --version 2>&1)
[ "$shown" = "quorl $version" ] || fail "quorl --version says '$shown', not 'quorl $version'"

# Desktop entry.
desktop=$prefix/share/applications/$id.desktop
if [ ! -f "$desktop" ]; then
    fail "share/applications/$id.desktop missing"
else
    if command -v desktop-file-validate >/dev/null; then
        out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
        [ -z "$out" ] || fail "desktop-file-validate has remarks: $out"
    else
        skip "desktop-file-validate not installed"
    fi
    exec_cmd=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
    [ -x "$prefix/bin/$exec_cmd" ] || fail "Exec=$exec_cmd is not an installed program"
    grep -qx "Icon=$id" "$desktop" || fail "desktop entry's Icon is not $id"
fi

# AppStream metadata.
meta=$prefix/share/metainfo/$id.metainfo.xml
if [ ! -f "$meta" ]; then
    fail "share/metainfo/$id.metainfo.xml missing"
else
    if command -v appstreamcli >/dev/null; then
        out=$(appstreamcli validate --no-net --no-color "$meta" 2>&1) ||
            fail "appstreamcli validate: $out"
        out=$(appstreamcli validate-tree --no-net --no-color "$prefix" 2>&1) ||
            fail "appstreamcli validate-tree: $out"
    else
        skip "appstreamcli not installed"
    fi
    for needed in "<id>$id</id>" "<launchable type=\"desktop-id\">$id.desktop</launchable>" \
        '<content_rating type="oars-1.1"' "<release version=\"$version\"" '<description>' \
        '<keyword>dictionary</keyword>' '<keyword>EPWING</keyword>'; do
        grep -qF "$needed" "$meta" || fail "metainfo lacks $needed"
    done
fi

# Icon: the drawing and the bitmaps, each of its size.
icons=$prefix/share/icons/hicolor
[ -s "$icons/scalable/apps/$id.svg" ] || fail "scalable icon missing"
grep -q '<svg' "$icons/scalable/apps/$id.svg" 2>/dev/null || fail "scalable icon is no SVG"
for size in $sizes; do
    png=$icons/${size}x${size}/apps/$id.png
    if [ ! -s "$png" ]; then
        fail "${size}x${size} icon missing"
        continue
    fi
    # Width and height are the big-endian words at bytes 16 and 20.
    dims=$(od -An -tu1 -j16 -N8 "$png" |
        awk '{ print ($1*16777216 + $2*65536 + $3*256 + $4) "x" ($5*16777216 + $6*65536 + $7*256 + $8) }')
    [ "$dims" = "${size}x${size}" ] || fail "${size}x${size} icon is $dims"
done
[ -n "$sizes" ] || skip "no bitmap icons built (rsvg-convert missing)"

# Manual page: renders without warnings and names what it must.
man=$prefix/share/man/man1/quorl.1
if [ ! -s "$man" ]; then
    fail "share/man/man1/quorl.1 missing"
else
    for needed in '\-\-lookup' '\-\-group' '\-\-match' '\-\-format' '\-\-first' '\-\-headings' \
        '\-\-help' '\-\-version' QUORL_ROOT XDG_CONFIG_HOME quorl.conf /home/zaurus/dict/ \
        /mnt/card/dict/ WindowWidth; do
        grep -qF -- "$needed" "$man" || fail "manual page lacks $needed"
    done
    if command -v man >/dev/null; then
        out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$man" 2>&1 >/dev/null)
        [ -z "$out" ] || fail "man reports: $out"
    else
        skip "man not installed"
    fi
fi

# Translations: only catalogues, if any.
if [ -d "$prefix/share/quorl/translations" ]; then
    for f in "$prefix"/share/quorl/translations/*; do
        [ -e "$f" ] || continue
        case $f in *.qm) ;; *) fail "not a catalogue: $f" ;; esac
    done
fi
# The built Japanese catalogue is installed, and the installed program
# answers in Japanese under a Japanese locale.
if [ -f "$build/translations/quorl_ja.qm" ]; then
    [ -f "$prefix/share/quorl/translations/quorl_ja.qm" ] || fail "quorl_ja.qm not installed"
    ja=$(env -u DISPLAY -u WAYLAND_DISPLAY -u LC_ALL -u LC_MESSAGES -u LANGUAGE \
         LANG=ja_JP.UTF-8 QT_QPA_PLATFORM=xcb "$prefix/bin/quorl" --help 2>&1)
    case $ja in *"使い方"*) ;; *) fail "installed quorl --help not in Japanese: $ja" ;; esac
fi

[ "$failures" -eq 0 ] || exit 1
echo "installed tree complete"
