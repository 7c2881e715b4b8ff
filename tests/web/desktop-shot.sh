#!/usr/bin/env bash
# The desktop program's window as a PNG, to hold the page's picture against:
# starts PROGRAM from its own directory (where CornerPlon.bmp is) on a private
# virtual X server, optionally resizes its window to WIDTHxHEIGHT (GLUT calls
# the program's reshape), presses the given keys (xdotool names), lets the
# frames settle, and saves the window. -p FILE: the program wears FILE
# (--picture FILE) instead of its CornerPlon.bmp.
#   usage: tests/web/desktop-shot.sh [-g WIDTHxHEIGHT] [-p FILE] PROGRAM OUT.png [KEY...]
# PLON_EMULATOR, when set, is the command the program runs under (the arm64
# build's "qemu-aarch64 -L /"); the waits, and the time the picture must
# stand still, are then four times as long.
set -u
usage="usage: $0 [-g WIDTHxHEIGHT] [-p FILE] PROGRAM OUT.png [KEY...]"
geometry=""
if [ "${1:-}" = "-g" ]; then
    geometry=${2:?$usage}
    [[ $geometry =~ ^[1-9][0-9]*x[1-9][0-9]*$ ]] || { echo "desktop-shot: -g wants WIDTHxHEIGHT, not '$geometry'" >&2; exit 64; }
    shift 2
fi
picture=""
if [ "${1:-}" = "-p" ]; then
    picture=$(realpath "${2:?$usage}")
    shift 2
fi
program=${1:?$usage}
out=${2:?$usage}
shift 2
[ -x "$program" ] || { echo "desktop-shot: no program at $program (build the desktop program first)" >&2; exit 1; }
program=$(realpath "$program")
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)

exec "$repo/tools/with-xvfb" -s 1280x1024x24 bash -c '
    program=$1 out=$2 geometry=$3 start_picture=$4 find_window=$5 picture=$6
    shift 6
    . "$start_picture"   # drawn FILE: the window shot holds more than one colour
    . "$find_window"
    read -ra emulator <<<"${PLON_EMULATOR:-}"
    slower=1
    [ ${#emulator[@]} = 0 ] || slower=4
    cd "$(dirname "$program")" || exit 1
    if [ -n "$picture" ]; then "${emulator[@]}" "$program" --picture "$picture" & else "${emulator[@]}" "$program" & fi
    pid=$!
    wid=$(find_window $((10 * slower)) --name "^\(not yet\) Dancing Plon - v1\.0$")
    if [ -z "$wid" ]; then
        echo "desktop-shot: no window within $((10 * slower)) s" >&2
        kill "$pid" 2>/dev/null
        exit 1
    fi
    if [ -n "$geometry" ]; then
        xdotool windowsize --sync "$wid" "${geometry%x*}" "${geometry#*x}"
        size=$(xwininfo -id "$wid" | awk "/Width:/ { w = \$2 } /Height:/ { h = \$2 } END { print w \"x\" h }")
        if [ "$size" != "$geometry" ]; then
            echo "desktop-shot: asked for a $geometry window, got $size" >&2
            kill "$pid" 2>/dev/null
            exit 1
        fi
    fi
    sleep 1
    for key in "$@"; do
        xdotool key --window "$wid" "$key" 2>/dev/null
        sleep 0.5
    done
    # The figure stands still once the keys have acted, so the window is
    # settled when two shots half a second apart agree (a loaded machine may
    # take more than a second to redraw after a resize) and it has been drawn:
    # before its first frame it is one flat colour, which stands still too.
    shot=$(mktemp) previous=$(mktemp)
    pause=$(awk "BEGIN { print 0.5 * $slower }")   # under an emulator a frame may take seconds
    xwd -silent -id "$wid" >"$shot"
    for _ in $(seq $((10 * slower))); do
        mv "$shot" "$previous"
        sleep "$pause"
        xwd -silent -id "$wid" >"$shot"
        cmp -s "$shot" "$previous" && drawn "$shot" && break
    done
    /usr/bin/convert xwd:- "$out" <"$shot"
    status=$?
    rm -f "$shot" "$previous"
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    exit $status
' desktop-shot "$program" "$out" "$geometry" "$repo/tests/binary/start_picture.sh" "$repo/tools/find_window.sh" "$picture" "$@"
