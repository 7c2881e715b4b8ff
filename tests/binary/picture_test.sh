#!/usr/bin/env bash
# The built program's own picture, as a user sees it at start-up: the window's
# pixels read back from the private X server that tools/with-xvfb gives this
# script, probed at a few named places of the default view. Catches what only
# the real program's set-up shows, such as a window without a depth buffer
# (the back of the head would then paint over the face, the marker over the floor).
#   usage: tools/with-xvfb tests/binary/picture_test.sh PROGRAM
set -u
program=${1:?usage: $0 PROGRAM}
[ -x "$program" ] || { echo "no program at $program" >&2; exit 1; }
[ -n "${DISPLAY:-}" ] || { echo "DISPLAY is not set: run me under tools/with-xvfb" >&2; exit 1; }
picture_dir=$(dirname "$program")   # the build puts CornerPlon.bmp beside the program
[ -f "$picture_dir/CornerPlon.bmp" ] || { echo "no $picture_dir/CornerPlon.bmp beside the program" >&2; exit 1; }
. "$(dirname "$0")/../../tools/find_window.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/picture-test.XXXXXX")
pid=""
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# name | x y in the window (from its top left) | colour r g b, +/- 3
# The figure-frame points named are projected through the start-up camera
# (view tilt 30, turn 0) into the 620 x 320 window; the two face places lie
# inside patches of plain skin on the chin and the cheek. The colours are the
# ones tools/skin paints into the picture, and the floor's and the marker's.
probes=(
    "face, chin below the mouth|285 91|236 188 150"
    "face, cheek beside the nose|284 84|236 188 150"
    "chest front, left half: (1.3, 1.5, 12)|295 136|232 142 36"
    "chest front, right half: (3.2, 1.5, 13.5)|274 119|232 142 36"
    "floor between the feet: (2.25, 1.5, 0), the green square under the figure|283 276|0 255 0"
    "marker's base (-4.3, 0, 0): hidden, the red floor square shows|357 271|255 0 0"
    "marker's base, a pixel lower: hidden too|357 272|255 0 0"
    "top left corner, beyond the floor: nothing drawn|0 0|0 0 0"
)

(cd "$picture_dir" && exec "$program") 2>"$work/err" &
pid=$!
# xdotool matches a regular expression: the whole title, brackets and dot escaped.
wid=$(find_window 10 --name '^\(not yet\) Dancing Plon - v1\.0$')
if [ -z "$wid" ]; then
    echo "FAIL: no program window within 10 s; stderr: $(cat "$work/err")" >&2
    exit 1
fi

# A few frames in, the start-up picture stands still (the floor appears from
# the second frame on).
. "$(dirname "$0")/start_picture.sh"
if ! wait_for_start_picture current; then
    echo "FAIL: the start-up picture did not stand still within 20 s" >&2
    exit 1
fi
# One line per pixel: "x,y: (r,g,b..."
if ! convert "xwd:$work/current.xwd" -depth 8 "txt:$work/pixels.txt" 2>"$work/convert.err"; then
    echo "FAIL: cannot read the window's pixels: $(cat "$work/convert.err")" >&2
    exit 1
fi

failures=0
for row in "${probes[@]}"; do
    IFS='|' read -r name place colour <<<"$row"
    read -r x y <<<"$place"
    read -r r g b <<<"$colour"
    got=$(grep -m1 "^$x,$y: " "$work/pixels.txt" | sed -E 's/^[^(]*\(([0-9]+),([0-9]+),([0-9]+).*/\1 \2 \3/')
    read -r gr gg gb <<<"${got:-none none none}"
    if [ "$gr" = none ]; then
        echo "FAIL $name: probe ($x, $y) is outside the window" >&2
        failures=$((failures + 1))
    elif (( gr - r > 3 || r - gr > 3 || gg - g > 3 || g - gg > 3 || gb - b > 3 || b - gb > 3 )); then
        echo "FAIL $name: probe ($x, $y): expected ($r, $g, $b) +/- 3, got ($gr, $gg, $gb)" >&2
        failures=$((failures + 1))
    else
        echo "ok   $name: probe ($x, $y) is ($gr, $gg, $gb)"
    fi
done

if [ $failures != 0 ]; then
    cp "$work/current.xwd" "${TMPDIR:-/tmp}/picture-test-failed.xwd" 2>/dev/null &&
        echo "the window as read: ${TMPDIR:-/tmp}/picture-test-failed.xwd" >&2
    echo "$failures probe(s) failed" >&2
    exit 1
fi
