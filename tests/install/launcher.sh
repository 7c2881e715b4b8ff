#!/usr/bin/env bash
# Installs the build into throwaway trees and starts the demo the way a user or a desktop
# menu does: through the installed launcher, from directories that hold no picture.
#   tools/with-xvfb bash launcher.sh BUILD_DIR FILE_TABLE
set -uo pipefail

[ $# -eq 2 ] || { echo "usage: $0 BUILD_DIR FILE_TABLE (under tools/with-xvfb)" >&2; exit 64; }
[ -n "${DISPLAY:-}" ] || { echo "launcher.sh: no DISPLAY; run it under tools/with-xvfb" >&2; exit 64; }
# A failure to load the picture waits in a window captioned "Error": it is
# dismissed as a user would (PLON_CLOSE_WINDOW names plon_close_window).
. "$(dirname "$0")/../tools/error_box.sh"
build=$1
fileTable=$2
# The menu entry is installed under the AppStream id: take its name from the table.
menuEntry=$(grep -oE 'share/applications/[^ ]+\.desktop$' "$fileTable")

title='(not yet) Dancing Plon - v1.0'
escapeStatus=1
pictureMissingStatus=2
usageStatus=64
pictureMissingMessage='Error: Failed to open DIB file CornerPlon.bmp.'
windowWaitTenths=200   # Mesa in Xvfb can be slow to give the first window
failedStartLimit=20    # seconds; a start meant to fail that opens a window is cut off

failures=0
fail() { printf 'FAIL: %b\n' "$*" >&2; failures=$((failures + 1)); }

# The space in the path is deliberate: the launcher must quote what it builds.
# Canonical, so paths the launcher reports compare equal to ours.
root=$(cd "$(mktemp -d)" && pwd -P)
trap 'rm -rf "$root"' EXIT
tmp="$root/plon install"
away="$tmp/somewhere else"       # the unrelated working directory
mkdir -p "$away" "$tmp/links"

installTree() {   # installTree PREFIX [DESTDIR]
    if ! DESTDIR=${2:-} cmake --install "$build" --prefix "$1" >"$tmp/install.log" 2>&1; then
        cat "$tmp/install.log" >&2
        echo "FAIL: cmake --install --prefix $1 ${2:+(DESTDIR $2)} failed; nothing else can be checked" >&2
        exit 1
    fi
}

# The tree under a prefix holds exactly the files of the table, with its modes.
checkTree() {   # checkTree LABEL PREFIX_DIR
    local expected actual
    expected=$(grep -v '^#' "$fileTable" | sed '/^$/d' | sort)
    actual=$(cd "$2" && find . \( -type f -o -type l \) -printf '%m %P\n' | sort)
    [ "$expected" = "$actual" ] ||
        fail "$1: installed files differ from $fileTable (< expected, > found):\n$(diff <(echo "$expected") <(echo "$actual"))"
}

# Width and height from a PNG's header, without needing an image tool.
pngSize() {
    od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", (($1*256+$2)*256+$3)*256+$4, (($5*256+$6)*256+$7)*256+$8 }'
}

checkMenuEntry() {   # checkMenuEntry PREFIX_DIR
    local desktop=$1/$menuEntry icon dir size
    if command -v desktop-file-validate >/dev/null; then
        desktop-file-validate "$desktop" >"$tmp/validate.log" 2>&1 ||
            fail "menu entry: desktop-file-validate rejects it:\n$(cat "$tmp/validate.log")"
    fi
    grep -qx 'Name=(not yet) Dancing Plon' "$desktop" || fail "menu entry: Name is not '(not yet) Dancing Plon'"
    icon=$(sed -n 's/^Icon=//p' "$desktop")
    for dir in "$1"/share/icons/hicolor/*x*/apps; do
        size=$(basename "$(dirname "$dir")")
        [ -f "$dir/$icon.png" ] || fail "menu entry: Icon=$icon has no picture in $dir"
        [ "$(pngSize "$dir/$icon.png")" = "$size" ] ||
            fail "menu entry: $dir/$icon.png is $(pngSize "$dir/$icon.png"), not $size"
    done
}

waitForExit() {   # waitForExit PID: its exit status, or kill it after 10 s
    local _
    for _ in $(seq 100); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
    kill "$1" 2>/dev/null
    wait "$1"
}

# One successful start: the window appears with the program's title, and
# Escape ends it with the program's own status, through the launcher.
startAndEscape() {   # startAndEscape LABEL WORKDIR COMMAND...
    local label=$1 dir=$2 pid wid="" name status _
    shift 2
    (cd "$dir" && exec "$@") 2>"$tmp/stderr" &
    pid=$!
    for _ in $(seq "$windowWaitTenths"); do
        wid=$(xdotool search --name '^\(not yet\) Dancing Plon' 2>/dev/null | head -n 1)
        [ -n "$wid" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ -z "$wid" ]; then
        kill "$pid" 2>/dev/null; wait "$pid"; status=$?
        fail "$label: no window appeared (exit status $status, stderr: $(cat "$tmp/stderr"))"
        return
    fi
    name=$(xdotool getwindowname "$wid")
    [ "$name" = "$title" ] || fail "$label: window title '$name', expected '$title'"
    xdotool key --window "$wid" Escape 2>/dev/null   # it may complain once the window is gone
    waitForExit "$pid"; status=$?
    [ "$status" -eq "$escapeStatus" ] || fail "$label: Escape gave exit status $status, expected $escapeStatus"
}

# A failed start: the launcher hands back what the program itself says and
# returns when run directly from the same place, byte for byte. A start that
# wrongly succeeds is cut off and shows up as status 124.
failsLikeProgram() {   # failsLikeProgram LABEL EXPECTED_STATUS|- EXPECTED_LINE PROGRAM LAUNCHER ARGS...
    local label=$1 want=$2 line=$3 program=$4 launcher=$5 got direct
    shift 5
    startFailing() {   # startFailing STDERR_FILE COMMAND ARGS...
        local err=$1
        shift
        (cd "$away" && exec timeout -k 2 "$failedStartLimit" "$@") 2>"$err"
    }
    if [ "$want" = "$pictureMissingStatus" ]; then
        run_dismissing Return startFailing "$tmp/launcher.err" "$launcher" "$@"; got=$?
        [ "$box_shown" = yes ] || fail "$label: the launcher's start showed no \"Error\" window"
        run_dismissing Return startFailing "$tmp/direct.err" "$program" "$@"; direct=$?
        [ "$box_shown" = yes ] || fail "$label: the program's own start showed no \"Error\" window"
    else
        startFailing "$tmp/launcher.err" "$launcher" "$@"; got=$?
        startFailing "$tmp/direct.err" "$program" "$@"; direct=$?
    fi
    [ "$got" -eq "$direct" ] || fail "$label: launcher exit status $got, program's own $direct"
    [ "$want" = - ] || [ "$got" -eq "$want" ] || fail "$label: exit status $got, expected $want"
    [ "$got" -ne 0 ] || fail "$label: a failed start returned 0"
    cmp -s "$tmp/launcher.err" "$tmp/direct.err" ||
        fail "$label: launcher stderr differs from the program's own:\n$(diff "$tmp/direct.err" "$tmp/launcher.err")"
    grep -qxF -- "$line" "$tmp/launcher.err" ||
        fail "$label: stderr lacks the line '$line'; it was:\n$(cat "$tmp/launcher.err")"
}

# Staged install, as a package build does it: prefix /usr under DESTDIR.
stage="$tmp/stage"
installTree /usr "$stage"
checkTree "DESTDIR install" "$stage/usr"
checkMenuEntry "$stage/usr"
launcher="$stage/usr/bin/dancing-plon"
program="$stage/usr/libexec/dancing-plon/dancing-plon"
menuCommand=$(sed -n 's/^Exec=//p' "$stage/usr/$menuEntry")
ln -s "$launcher" "$tmp/links/dancing-plon"

# An install into a plain prefix, then moved elsewhere.
installTree "$tmp/first prefix"
checkTree "plain prefix" "$tmp/first prefix"
mv "$tmp/first prefix" "$tmp/moved prefix"

# case                           working dir   command
startAndEscape "menu entry's Exec on the PATH" "$away" env PATH="$stage/usr/bin:$PATH" $menuCommand
startAndEscape "launcher by relative path"     "$away" ../stage/usr/bin/dancing-plon
startAndEscape "symlink to it on the PATH"     "$away" env PATH="$tmp/links:$PATH" dancing-plon
startAndEscape "prefix moved after install"    /       "$tmp/moved prefix/bin/dancing-plon"
startAndEscape "-display passed to GLUT"       "$away" env -u DISPLAY "$launcher" -display "$DISPLAY"
# A picture named relative to where the user is: the launcher changes to the
# data directory, which holds no mine.bmp, so only the user's one can be read.
cp "$stage/usr/share/dancing-plon/CornerPlon.bmp" "$away/mine.bmp"
startAndEscape "--picture relative to the user" "$away" "$launcher" --picture mine.bmp
startAndEscape "--picture= relative too"        "$away" "$launcher" --picture=./mine.bmp

# GLUT's own failures (no X server; a bad -display, which also shows the
# arguments arrive) and the program's (an option it does not know; no picture).
# case                            status  stderr line                                          program    launcher    args
DISPLAY='' failsLikeProgram "no X server"  - "freeglut ($program): failed to open display ''"       "$program" "$launcher"
failsLikeProgram "bad -display" -         "freeglut ($program): failed to open display ':bogus'" "$program" "$launcher" -display :bogus
failsLikeProgram "unknown option" "$usageStatus" "dancing-plon: unknown option '--bogus'"    "$program" "$launcher" --bogus
rm "$stage/usr/share/dancing-plon/CornerPlon.bmp"
failsLikeProgram "picture missing" "$pictureMissingStatus" "$pictureMissingMessage" "$program" "$launcher"

# A broken tree: the launcher names what is missing instead of failing obscurely.
rm "$tmp/moved prefix/libexec/dancing-plon/dancing-plon"
(cd "$away" && exec timeout -k 2 "$failedStartLimit" "$tmp/moved prefix/bin/dancing-plon") 2>"$tmp/stderr"; status=$?
[ "$status" -ne 0 ] || fail "program missing: launcher returned 0"
grep -qF "$tmp/moved prefix/libexec/dancing-plon/dancing-plon" "$tmp/stderr" ||
    fail "program missing: stderr does not name the program's path: $(cat "$tmp/stderr")"

[ "$failures" -eq 0 ] || { echo "$failures failure(s)" >&2; exit 1; }
echo "launcher: all cases passed"
