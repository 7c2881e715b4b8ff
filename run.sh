#!/usr/bin/env bash
# Builds (not yet) Dancing Plon and starts it from build/bin, where the build
# puts its picture CornerPlon.bmp. Installs the Debian/Ubuntu packages it needs
# first. Without a display it runs the program on a virtual X server for a few
# seconds and saves a screenshot instead.
# With --web it builds the web page instead, build-web/dancing-plon.html, one
# self-contained file, and opens it (or, without a display, loads it in
# headless Chromium and saves a screenshot of it).
# With --windows it builds the Windows program with MinGW-w64 in build-windows/
# and packs build-windows/dancing-plon-VERSION-windows-x64.zip, then starts it
# under Wine (or, without a display, takes its screenshot as above).
# With --arm64 it cross-builds the program for 64-bit ARM Linux (Raspberry Pi
# OS, Debian arm64) in build-arm64/ and makes its Debian package
# build-arm64/dancing-plon_VERSION_arm64.deb, then runs the arm64 program here
# under qemu-user with arm64 Mesa's software renderer: slowly, every
# instruction translated (or, without a display, takes its screenshot as
# above). Its packages come through multiarch: dpkg learns of arm64 first.
# With --web --serve it builds the site folder build-web/site/ and serves it
# (or serves the folder given) on 127.0.0.1 with tools/serve-site --csp, as a
# static web host would, until Ctrl+C.
#   ./run.sh [GLUT options...]        (PLON_JOBS sets the build's parallel jobs)
#   ./run.sh --web
#   ./run.sh --windows [GLUT options...]
#   ./run.sh --arm64 [GLUT options...]
#   ./run.sh --web --serve [PORT] [SITE_DIR]   (PORT 8642 by default)
set -euo pipefail
cd "$(dirname "$0")"
repo=$PWD

# shoot_window SHOT SECONDS COMMAND...: runs COMMAND (a desktop program, from
# here) on a virtual X server, waits up to SECONDS for its window and until it
# is drawn (more than one colour: under qemu the first frame takes seconds),
# lets it run 3 s more and saves the window as SHOT. Exits if it cannot.
shoot_window() {
    local shot=$1 seconds=$2
    shift 2
    rm -f "$shot"
    "$repo/tools/with-xvfb" -s 1280x1024x24 bash -c '
        shot=$1 seconds=$2
        . "$3"   # find_window
        shift 3
        "$@" &
        pid=$!
        wid=$(find_window "$seconds" --name "Dancing Plon")
        if [ -z "$wid" ]; then
            wait "$pid"
            echo "run.sh: the program ended (status $?) before its window appeared" >&2
            exit 1
        fi
        for _ in $(seq "$seconds"); do
            [ "$(xwd -silent -id "$wid" | /usr/bin/convert xwd:- -format %k info: 2>/dev/null || echo 0)" -gt 1 ] && break
            sleep 1
        done
        sleep 3
        xwd -silent -id "$wid" | /usr/bin/convert xwd:- "$shot"
        kill "$pid"
        wait "$pid" 2>/dev/null
        exit 0
    ' run.sh "$shot" "$seconds" "$repo/tools/find_window.sh" "$@"
    [ -f "$shot" ] || { echo "run.sh: no screenshot was saved" >&2; exit 1; }
}

# The web page: build it, then open it or take its picture.
run_web() {
    tools/install-packages run --web || exit 1
    emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DPLON_TESTS=OFF
    cmake --build build-web --target dancing-plon-page -j"${PLON_JOBS:-2}"
    local page=$repo/build-web/dancing-plon.html
    [ -f "$page" ] || { echo "run.sh: the build wrote no $page" >&2; exit 1; }

    if [ -n "${DISPLAY:-}" ]; then
        echo "The page: $page"
        echo "Open it in a browser with WebGL 2 (from disk or any web server)."
        if command -v xdg-open >/dev/null; then
            xdg-open "$page" || echo "run.sh: xdg-open could not open it; open it by hand" >&2
        fi
        exit 0
    fi

    # No display: Chromium without a window loads the page for a few seconds
    # (software WebGL; the flags of tools/chromium_flags.js, as the tests') and
    # saves what it shows.
    local shot=$repo/build-web/shot.png log=$repo/build-web/chromium.log profile seconds=3 flags=()
    mapfile -t flags < <(node "$repo/tools/chromium_flags.js")
    [ ${#flags[@]} -gt 0 ] || { echo "run.sh: tools/chromium_flags.js gave no Chromium flags" >&2; exit 1; }
    profile=$(mktemp -d "${TMPDIR:-/tmp}/plon-chromium.XXXXXX")
    rm -f "$shot"
    timeout 60 chromium --headless=new "${flags[@]}" \
        --user-data-dir="$profile" --hide-scrollbars --window-size=660,600 \
        --timeout=$((seconds * 1000)) --screenshot="$shot" "file://$page" >"$log" 2>&1 || true
    rm -rf "$profile"
    [ -f "$shot" ] || { echo "run.sh: Chromium saved no screenshot; its output is in $log" >&2; exit 1; }
    echo "No display here: loaded the page in headless Chromium for $seconds s."
    echo "Screenshot of the page: $shot"
    echo "The page itself: $page (open it in a browser to watch it move and use the keys)."
    exit 0
}

# The site: build build-web/site/ (unless a folder is given), then serve it on
# 127.0.0.1 under its Content-Security-Policy until Ctrl+C.
serve_site() {
    local port=8642 site=$repo/build-web/site
    if [[ "${1:-}" =~ ^[0-9]+$ ]]; then port=$1; shift; fi
    tools/install-packages run --web || exit 1   # emcc; npm, for the server (npm ci in build-web/tests/web)
    if [ $# -ge 1 ]; then
        site=$1
    else
        emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release
        cmake --build build-web --target dancing-plon-site -j"${PLON_JOBS:-2}"
    fi
    if [ ! -f "$site/index.html" ]; then
        echo "run.sh: there is no site to serve at $site" >&2
        exit 1
    fi
    exec tools/serve-site --csp "$site" "$port"
}

# The Windows program: build it and its zip, then run what the zip holds
# under Wine, as on a desktop or for a few seconds on a virtual X server.
run_windows() {
    tools/install-packages run --windows || exit 1
    cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
        -DCMAKE_BUILD_TYPE=Release -DPLON_TESTS=OFF
    cmake --build build-windows --target windows-zip windows-msi -j"${PLON_JOBS:-2}"
    local zip msi unpacked
    zip=$(ls "$repo"/build-windows/dancing-plon-*-windows-x64.zip 2>/dev/null | head -n 1)
    [ -f "$zip" ] || { echo "run.sh: the build made no zip in build-windows/" >&2; exit 1; }
    msi=${zip%.zip}.msi
    [ -f "$msi" ] || { echo "run.sh: the build made no .msi in build-windows/" >&2; exit 1; }
    echo "The Windows program: $zip"
    echo "Its installer:       $msi"
    unpacked=$repo/build-windows/unpacked
    rm -rf "$unpacked" && mkdir -p "$unpacked"
    (cd "$unpacked" && cmake -E tar xf "$zip")
    # Wine's own prefix for it, beside the build, and nothing of Wine's in
    # the user's desktop menus.
    export WINEPREFIX=$repo/build-windows/wine-prefix
    . "$repo/tools/wine_env.sh"
    cd "$unpacked"
    if [ -n "${DISPLAY:-}" ]; then
        exec wine ./dancing-plon.exe "$@"
    fi
    local shot=$repo/build-windows/shot.png seconds=3
    rm -f "$shot"
    "$repo/tools/with-xvfb" -s 1280x1024x24 bash -c '
        shot=$1 seconds=$2
        . "$3"   # find_window
        shift 3
        wine ./dancing-plon.exe "$@" &
        pid=$!
        wid=$(find_window 60 --name "Dancing Plon")
        if [ -z "$wid" ]; then
            wineserver -k; wait "$pid"
            echo "run.sh: the program ended before its window appeared" >&2
            exit 1
        fi
        sleep "$seconds"
        xwd -silent -id "$wid" | /usr/bin/convert xwd:- "$shot"
        wineserver -k
        wait "$pid" 2>/dev/null
        exit 0
    ' run.sh "$shot" "$seconds" "$repo/tools/find_window.sh" "$@"
    [ -f "$shot" ] || { echo "run.sh: no screenshot was saved" >&2; exit 1; }
    echo "No display here: ran the program under Wine on a virtual X server for $seconds s."
    echo "Screenshot of its window: $shot"
    exit 0
}

# The arm64 program: cross-build it and its Debian package, then run it
# under qemu-user, as on a desktop or for a few seconds on a virtual X server.
run_arm64() {
    tools/install-packages run --arm64 || exit 1
    cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLON_TESTS=OFF
    cmake --build build-arm64 --target package -j"${PLON_JOBS:-2}"   # the program, its picture, the .deb
    local deb qemu
    deb=$(ls "$repo"/build-arm64/dancing-plon_*_arm64.deb 2>/dev/null | head -n 1)
    [ -f "$deb" ] || { echo "run.sh: the build made no arm64 package in build-arm64/" >&2; exit 1; }
    echo "The arm64 package: $deb"
    echo "On the arm64 machine: sudo apt install ./$(basename "$deb")"
    qemu=$(command -v qemu-aarch64 || command -v qemu-aarch64-static) ||
        { echo "run.sh: no qemu-aarch64 to run the arm64 program here" >&2; exit 1; }
    cd build-arm64/bin
    if [ -n "${DISPLAY:-}" ]; then
        echo "Running the arm64 program under $qemu: slow, every instruction is translated."
        exec "$qemu" -L / ./dancing-plon "$@"
    fi
    shoot_window "$repo/build-arm64/shot.png" 60 "$qemu" -L / ./dancing-plon "$@"
    echo "No display here: ran the arm64 program under qemu-user on a virtual X server."
    echo "Screenshot of its window: $repo/build-arm64/shot.png"
    exit 0
}

if [ "${1:-}" = --windows ]; then
    shift
    run_windows "$@"
fi
if [ "${1:-}" = --arm64 ]; then
    shift
    run_arm64 "$@"
fi
if [ "${1:-}" = --web ] && [ "${2:-}" = --serve ]; then
    shift 2
    serve_site "$@"
fi
if [ "${1:-}" = --web ]; then
    run_web
fi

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
shoot_window "$repo/build/shot.png" 10 ./dancing-plon "$@"
echo "No display here: ran the program on a virtual X server for 3 s."
echo "Screenshot of its window: $repo/build/shot.png"
echo "To watch it move and use the keys, run ./run.sh on a desktop (with DISPLAY set)."
