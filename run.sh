#!/usr/bin/env bash
# Builds (not yet) Dancing Plon and starts it from build/bin, where the build
# puts its picture CornerPlon.bmp. Installs the Debian/Ubuntu packages it needs
# first. Without a display it runs the program on a virtual X server for a few
# seconds and saves a screenshot instead.
#   ./run.sh [GLUT options...]        (PLON_JOBS sets the build's parallel jobs)
set -euo pipefail
cd "$(dirname "$0")"
repo=$PWD

tools/install-packages run || exit 1

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLON_TESTS=OFF   # the tests are test.sh's
cmake --build build --target dancing-plon -j"${PLON_JOBS:-2}"   # its picture comes with it

cd build/bin
if [ ! -f CornerPlon.bmp ]; then
    echo "run.sh: $PWD/CornerPlon.bmp is missing; the build should have painted it" >&2
    exit 1
fi

if [ -n "${DISPLAY:-}" ]; then
    exec ./dancing-plon "$@"
fi

# No display: a few seconds on a virtual X server, then a picture of the window.
shot=$repo/build/shot.png
seconds=3
rm -f "$shot"
"$repo/tools/with-xvfb" -s 1280x1024x24 bash -c '
    shot=$1 seconds=$2
    shift 2
    ./dancing-plon "$@" &
    pid=$!
    wid=$(timeout 10 xdotool search --sync --name "Dancing Plon" 2>/dev/null | head -n 1)
    if [ -z "$wid" ]; then
        wait "$pid"
        echo "run.sh: the program ended (status $?) before its window appeared" >&2
        exit 1
    fi
    sleep "$seconds"
    xwd -silent -id "$wid" | /usr/bin/convert xwd:- "$shot"
    kill "$pid"
' run.sh "$shot" "$seconds" "$@"

[ -f "$shot" ] || { echo "run.sh: no screenshot was saved" >&2; exit 1; }
echo "No display here: ran the program on a virtual X server for $seconds s."
echo "Screenshot of its window: $shot"
echo "To watch it move and use the keys, run ./run.sh on a desktop (with DISPLAY set)."
