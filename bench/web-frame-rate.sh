#!/usr/bin/env bash
# Frame rate of the web page in headless Chromium (software WebGL, SwiftShader):
# frames per second it holds when the browser paces it (requestAnimationFrame),
# frames per second with the browser's frame limit off, and the milliseconds of
# work per frame that the page measures itself (performance.now() around each
# frame: the figure's code and the GL layer's batching and WebGL calls).
#   bench/web-frame-rate.sh [BUILD_WEB_DIR [ROUNDS [SECONDS]]]   (defaults: build-web 3 5)
# Needs the page built (./run.sh --web or cmake --build build-web) and the
# browser tests' tools (the web_tools_install test, or npm ci in
# BUILD_WEB_DIR/tests/web, which this does when they are missing).
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=$(realpath -m "${1:-$root/build-web}")
rounds=${2:-3}
seconds=${3:-5}

page=$build/dancing-plon.html
tools=$build/tests/web
[ -f "$page" ] || { echo "web-frame-rate: no $page (./run.sh --web builds it)" >&2; exit 1; }
if [ ! -d "$tools/node_modules/puppeteer-core" ]; then
    mkdir -p "$tools"
    cp "$root/tests/web/package.json" "$root/tests/web/package-lock.json" "$tools/"
    (cd "$tools" && npm ci --no-audit --no-fund --loglevel=error) || exit 1
fi
NODE_PATH=$tools/node_modules exec node "$here/web_frame_rate.js" "$page" "$rounds" "$seconds"
