#!/usr/bin/env bash
# Frame rate of the web page in each browser engine the tests use: Chromium
# (headless, software WebGL: SwiftShader), Firefox ESR and WebKitGTK's
# MiniBrowser (each in a window on a private virtual X server, Mesa's llvmpipe).
# For each engine, in fresh browsers round by round: the frames per second the
# page holds when the browser paces it (requestAnimationFrame), the
# milliseconds of work per frame the page measures itself (performance.now()
# around each frame: the figure's code and the GL layer's batching and WebGL
# calls), and the time to its first frame next to that of a page that only
# clears a WebGL 2 canvas (bench/minimal-webgl2.html) in the same engine.
# Chromium is measured once more with its frame limit off (and compositing in
# software, which keeps up with more than 60 frames a second here), Firefox
# with its refresh rate at 144 Hz: there the page's own limit of 60 holds.
# Beside the page, round by round in fresh browsers (page and replay in turn):
# a replay of the page's own WebGL calls (bench/webgl_replay.js, recorded here
# first in Chromium into BUILD_WEB_DIR/dancing-plon-replay.html), the least
# any page must do to show this frame; the page's first frame and work per
# frame are given as ratios to the replay's and the clearing page's, in each
# engine where the page runs the program: Chromium in its worker and on the
# main thread (?thread=main, mode "main"), Firefox in its worker, WebKit on
# its main thread.
#   bench/web-frame-rate.sh [BUILD_WEB_DIR [ROUNDS [SECONDS [ENGINES [MODES]]]]]
#   (defaults: build-web 3 5 chromium,firefox,webkit 60hz,nolimit,main,144hz)
#   PLON_BENCH_VIEW=1280x800[@2] opens the pages in a view of that size (and device
#   pixel ratio; 800x600@1 by default)
# Needs the page built (./run.sh --web or cmake --build build-web) and the
# browser tests' tools (the web_tools_install test, or npm ci in
# BUILD_WEB_DIR/tests/web, which this does when they are missing).
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=$(realpath -m "${1:-$root/build-web}")
rounds=${2:-3}
seconds=${3:-5}
engines=${4:-chromium,firefox,webkit}

page=$build/dancing-plon.html
tools=$build/tests/web
[ -f "$page" ] || { echo "web-frame-rate: no $page (./run.sh --web builds it)" >&2; exit 1; }
if [ ! -d "$tools/node_modules/puppeteer-core" ]; then
    mkdir -p "$tools"
    cp "$root/tests/web/package.json" "$root/tests/web/package-lock.json" "$tools/"
    (cd "$tools" && npm ci --no-audit --no-fund --loglevel=error) || exit 1
fi
modes=${5:-60hz,nolimit,main,144hz}
replay=$build/dancing-plon-replay.html
NODE_PATH=$tools/node_modules node "$here/webgl_replay.js" "$page" "$replay" || exit 1
NODE_PATH=$tools/node_modules exec "$root/tools/with-xvfb" -s 2560x1600x24 \
    node "$here/web_frame_rate.js" "$page" "$rounds" "$seconds" "$engines" "$replay" "$modes"
