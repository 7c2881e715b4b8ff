#!/usr/bin/env bash
# tools/compress-site on a folder of sample files: a .gz and a .br beside each
# file that compresses, none for a picture format or a file that does not
# shrink; each copy decompresses to its file; a second run writes the same
# bytes; copies of a removed file go.
set -uo pipefail
tool=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/plon-compress.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

site=$work/site
mkdir -p "$site/sub"
text() { for i in $(seq 1 400); do echo "function step$i() { return walk($i) + wave($i); }"; done; }
text >"$site/index.html"
text >"$site/sub/app.js"
text >"$site/manifest.webmanifest"
text >"$site/app.wasm"
text >"$site/style.css"
head -c 3000 /dev/zero >"$site/skin.bmp"
text >"$site/icon.png"                          # PNG: already compressed, left alone
head -c 20000 /dev/urandom >"$site/noise.json"   # does not shrink
echo x >"$site/tiny.js"                           # nor does this

"$tool" "$site" >/dev/null || fail "first run ended with $?"
for f in index.html sub/app.js manifest.webmanifest app.wasm style.css skin.bmp; do
    for kind in gz br; do
        [ -f "$site/$f.$kind" ] || { fail "no $f.$kind"; continue; }
        [ "$(stat -c %s "$site/$f.$kind")" -lt "$(stat -c %s "$site/$f")" ] || fail "$f.$kind not smaller"
    done
    gzip -dc "$site/$f.gz" | cmp -s - "$site/$f" || fail "$f.gz does not give $f back"
    brotli -dc "$site/$f.br" | cmp -s - "$site/$f" || fail "$f.br does not give $f back"
    # Header: flags (no name stored) and time stamp all zero.
    [ "$(od -An -tx1 -j3 -N5 "$site/$f.gz" | tr -d ' \n')" = 0000000000 ] || fail "$f.gz carries a name or time"
done
for f in icon.png noise.json tiny.js; do
    for kind in gz br; do
        [ -e "$site/$f.$kind" ] && fail "$f.$kind should not be there"
    done
done

sums() { (cd "$site" && find . -type f \( -name '*.gz' -o -name '*.br' \) -print0 | sort -z | xargs -0 sha256sum); }
first=$(sums)
sleep 1; touch "$site"/*.html "$site"/sub/*.js   # newer times must not change a byte
"$tool" "$site" >/dev/null || fail "second run ended with $?"
[ "$first" = "$(sums)" ] || fail "a second run wrote other bytes"

rm "$site/style.css"
"$tool" "$site" >/dev/null || fail "third run ended with $?"
[ -e "$site/style.css.gz" ] || [ -e "$site/style.css.br" ] && fail "copies of the removed style.css are left"

"$tool" "$work/none" 2>/dev/null && fail "a missing folder was accepted"

[ $failures = 0 ] && echo "compress-site: all checks passed"
exit $((failures > 0))
