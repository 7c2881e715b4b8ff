#!/usr/bin/env bash
# Lighthouse (12.2.3, pinned in tests/web) on the page as a web host would
# serve it, mobile and desktop profiles, beside bench/minimal-webgl2.html (a
# page that only clears a WebGL 2 canvas) served the same way in the same run.
# Each is served on 127.0.0.1 by tools/serve-site with its .gz/.br copies;
# Chromium is Debian's, headless, with software WebGL (SwiftShader). Prints a
# table: the four scores, FCP, LCP, TBT, CLS, main-thread work, and the
# installability errors Chromium reports. The JSON reports stay in OUT_DIR.
#   bench/lighthouse.sh [SITE_DIR | PAGE.html [OUT_DIR]]
#   (defaults: build-web/site if it is there, else build-web/dancing-plon.html;
#    OUT_DIR: build-web/lighthouse)
# A single page is served as the index of a folder of its own; a site folder
# as it is (run tools/compress-site on it first if the build did not).
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
target=${1:-}
if [ -z "$target" ]; then
    target=$root/build-web/site
    [ -d "$target" ] || target=$root/build-web/dancing-plon.html
fi
out=$(realpath -m "${2:-$root/build-web/lighthouse}")
[ -e "$target" ] || { echo "lighthouse: no $target (./run.sh --web builds the page)" >&2; exit 1; }
[ -x /usr/bin/chromium ] || [ -n "${PLON_CHROMIUM:-}" ] || { echo "lighthouse: no /usr/bin/chromium" >&2; exit 1; }

tools=${PLON_WEB_TOOLS:-$root/build-web/tests/web}
if [ ! -f "$tools/node_modules/lighthouse/package.json" ]; then
    mkdir -p "$tools"
    cp "$root/tests/web/package.json" "$root/tests/web/package-lock.json" "$tools/"
    (cd "$tools" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error) || exit 1
fi
export PLON_WEB_TOOLS=$tools

work=$(mktemp -d "${TMPDIR:-/tmp}/plon-lighthouse.XXXXXX")
servers=()
cleanup() {
    local pid
    for pid in "${servers[@]}"; do kill -INT "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# A folder holding one page as its index.html, compressed like a site's.
single_page_site() {
    mkdir -p "$2"
    cp "$1" "$2/index.html"
    "$root/tools/compress-site" "$2" >/dev/null || exit 1
}

# serve DIR NAME [--csp]: starts tools/serve-site on a free port; sets url_NAME.
serve() {
    local log=$work/$2.log port=""
    "$root/tools/serve-site" ${3:-} "$1" 0 >"$log" 2>&1 &
    servers+=($!)
    for _ in $(seq 1 100); do
        port=$(sed -n 's|.*http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$log")
        [ -n "$port" ] && break
        sleep 0.1
    done
    [ -n "$port" ] || { echo "lighthouse: the server for $1 did not start:" >&2; cat "$log" >&2; exit 1; }
    printf -v "url_$2" 'http://127.0.0.1:%s/' "$port"
}

if [ -d "$target" ]; then
    serve "$(realpath "$target")" page --csp   # a site, under its policy as ./run.sh --web --serve sends it
else
    single_page_site "$target" "$work/page"
    serve "$work/page" page
fi
single_page_site "$here/minimal-webgl2.html" "$work/minimal"
serve "$work/minimal" minimal

# shellcheck disable=SC2154   # url_page and url_minimal: set by serve through printf -v
echo "Lighthouse on $target ($url_page) and bench/minimal-webgl2.html ($url_minimal)" >&2
NODE_PATH=$tools/node_modules node "$here/lighthouse.js" "$out" "page=$url_page" "minimal=$url_minimal"
