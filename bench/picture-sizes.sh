#!/usr/bin/env bash
# Pictures of growing size worn on the desktop and in each browser engine:
# 256 x 256, 1024 x 768, 2048 x 1536, 4032 x 3024 (a 12 MP phone photo) and
# 8000 x 6000 (48 MP), each as JPEG, PNG and BMP, made here with ImageMagick
# (kept in BUILD_WEB_DIR/bench-pictures for the next run). For each one:
#   desktop: the time from starting `dancing-plon --picture FILE` to its first
#            frame (the frame counter, tools/frame-counter) and the process's
#            peak resident memory, medians of ROUNDS starts;
#   each engine: the page's time from choosing the picture to the first frame
#            that wears it, the browser's own path to the same texture in the
#            same page (decode scaled, texImage2D, generateMipmap) and the
#            ratio of the two, medians of ROUNDS; the program's memory after
#            (its heap, which keeps the most it ever took, and what is in
#            use), see bench/picture_sizes.js.
#   bench/picture-sizes.sh [BUILD_DIR [BUILD_WEB_DIR [ROUNDS [ENGINES]]]]
#   (defaults: build build-web 3 chromium,firefox,webkit)
# Needs the desktop program and the page built, and the browser tests' tools
# (npm ci in BUILD_WEB_DIR/tests/web, which this does when they are missing).
set -u
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/.." && pwd)
build=$(realpath "${1:-build}")
web=$(realpath "${2:-build-web}")
rounds=${3:-3}
IFS=, read -ra engines <<<"${4:-chromium,firefox,webkit}"
fail() { echo "picture-sizes: $*" >&2; exit 1; }
program=$build/bin/dancing-plon
lib=$build/lib/libplon_frame_counter.so
[ -x "$program" ] || fail "no $program (cmake --build $build)"
[ -r "$lib" ] || fail "no $lib (target plon_frame_counter)"
[ -r "$web/dancing-plon.html" ] || fail "no $web/dancing-plon.html (cmake --build $web)"
tools=$web/tests/web
if [ ! -d "$tools/node_modules/puppeteer-core" ]; then
    (cd "$tools" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error) || fail "npm ci failed"
fi

pictures=$web/bench-pictures
mkdir -p "$pictures"
files=()
for size in 256x256 1024x768 2048x1536 4032x3024 8000x6000; do
    w=${size%x*} h=${size#*x}
    for kind in jpg png bmp; do
        file=$pictures/photo-$size.$kind
        if [ ! -s "$file" ]; then
            # A photo's look: smooth fields of colour with fine detail, made small and enlarged.
            format=${kind^^}; [ "$kind" = bmp ] && format=BMP3
            convert -size "$((w / 4))x$((h / 4))" -seed 11 plasma:fractal -resize "${w}x${h}!" \
                -quality 90 "$format:$file.part" && mv "$file.part" "$file" || fail "could not make $file"
        fi
        files+=("$file")
    done
done

work=$(mktemp -d "${TMPDIR:-/tmp}/picture-sizes.XXXXXX")
xvfb=""
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
export LIBGL_ALWAYS_SOFTWARE=1
if [ -z "${DISPLAY:-}" ]; then
    display=:$((RANDOM % 400 + 500))
    Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    export DISPLAY=$display
    sleep 1
fi

# desktopOnce FILE: "ms peak-MB" of one start, or "refused".
desktopOnce() {
    local counts=$work/counts pid t0 first="" peak
    rm -f "$counts"
    t0=$(date +%s%N)
    (cd "$build/bin" && LD_PRELOAD=$lib PLON_FRAME_COUNTER_FILE=$counts PLON_FRAME_COUNTER_T0_NS=$t0 \
        exec "$program" --picture "$1") 2>"$work/stderr" &
    pid=$!
    for _ in $(seq 600); do
        first=$(awk '$1 == "first_frame_ns" { print $2 }' "$counts" 2>/dev/null)
        [ -n "$first" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    peak=$(awk '/^VmHWM/ { printf "%.0f", $2 / 1024 }' "/proc/$pid/status" 2>/dev/null)
    # A refused picture leaves the program waiting in its "Error" box.
    kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
    # A refused picture: the "Error" window's frames are no figure's.
    grep -q '^Error:' "$work/stderr" && first=""
    if [ -n "$first" ]; then awk -v n="$first" -v p="$peak" 'BEGIN { printf "%.0f %s\n", n / 1e6, p }'; else echo refused; fi
}

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

declare -A desktop
for file in "${files[@]}"; do
    : >"$work/runs"
    for _ in $(seq "$rounds"); do desktopOnce "$file" >>"$work/runs"; done
    if grep -q refused "$work/runs"; then
        desktop[$file]="refused -"
    else
        desktop[$file]="$(awk '{ print $1 }' "$work/runs" | median) $(awk '{ print $2 }' "$work/runs" | median)"
    fi
done

declare -A inBrowser   # by engine/picture: "page-ms own-ms ratio heap in-use"
for engine in "${engines[@]}"; do
    run=(node "$here/picture_sizes.js" "$engine" "file://$web/dancing-plon.html" "$rounds" "${files[@]}")
    [ "$engine" = chromium ] || run=("$repo/tools/with-xvfb" -s 1280x1024x24 "${run[@]}")
    NODE_PATH=$tools/node_modules "${run[@]}" >"$work/$engine" || fail "$engine: see above"
    while read -r name pageMs ownMs ratio heap inUse; do
        inBrowser[$engine/$name]="$pageMs $ownMs $ratio $heap $inUse"
    done <"$work/$engine"
done

printf "%-24s %8s  %-16s" "picture" "file MB" "desktop ms, MB"
for engine in "${engines[@]}"; do printf "  %-34s" "$engine: page/own ms, ratio, MB"; done
echo
for file in "${files[@]}"; do
    name=$(basename "$file")
    printf "%-24s %8.1f  %-16s" "$name" "$(awk -v b="$(stat -c %s "$file")" 'BEGIN { print b / 1048576 }')" "${desktop[$file]}"
    for engine in "${engines[@]}"; do
        read -r pageMs ownMs ratio heap inUse <<<"${inBrowser[$engine/$name]:-- - - - -}"
        printf "  %-34s" "$pageMs/$ownMs, $ratio, $heap ($inUse in use)"
    done
    echo
done
