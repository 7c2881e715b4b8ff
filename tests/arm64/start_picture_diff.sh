#!/usr/bin/env bash
# The arm64 program's start-up picture, drawn by arm64 Mesa under the
# emulator (PLON_EMULATOR), held against the amd64 program's, each shot on a
# private virtual X server of the same size by tests/web/desktop-shot.sh: the
# two windows are the same size and at most LIMIT per cent of their pixels
# differ by more than TOLERANCE levels of 255 (ImageMagick's colour distance,
# its -fuzz; default 0: any difference counts). The shots and a picture of the difference are
# kept in OUT_DIR. Both programs draw with the Mesa renderer GALLIUM_DRIVER
# names, when set.
#   usage: PLON_EMULATOR="qemu-aarch64 -L /" start_picture_diff.sh AMD64_PROGRAM ARM64_PROGRAM LIMIT OUT_DIR [TOLERANCE]
set -u
usage="usage: $0 AMD64_PROGRAM ARM64_PROGRAM LIMIT OUT_DIR [TOLERANCE]"
native=${1:?$usage} cross=${2:?$usage} limit=${3:?$usage} out=${4:?$usage} tolerance=${5:-0}
[ -n "${PLON_EMULATOR:-}" ] || { echo "PLON_EMULATOR should name the arm64 program's emulator" >&2; exit 64; }
[ -x "$native" ] || { echo "no amd64 program at $native (./test.sh builds it in build/ first)" >&2; exit 1; }
shot=$(dirname "$0")/../web/desktop-shot.sh
mkdir -p "$out"
rm -f "$out"/*.png

env -u PLON_EMULATOR bash "$shot" "$native" "$out/amd64.png" || { echo "FAIL: no shot of the amd64 program" >&2; exit 1; }
bash "$shot" "$cross" "$out/arm64.png" || { echo "FAIL: no shot of the arm64 program" >&2; exit 1; }

size() { /usr/bin/convert "$1" -format '%wx%h' info:; }
if [ "$(size "$out/amd64.png")" != "$(size "$out/arm64.png")" ]; then
    echo "FAIL: the arm64 window is $(size "$out/arm64.png"), the amd64 one $(size "$out/amd64.png")" >&2
    exit 1
fi
# compare prints the number of pixels that differ (AE) by more than the fuzz
# (a share of the channel's range: TOLERANCE levels and a half, so TOLERANCE
# levels are let pass and one more is not).
fuzz=$(awk -v t="$tolerance" 'BEGIN { print (t == 0 ? 0 : 100 * (t + 0.5) / 255) }')
differ=$(compare -metric AE -fuzz "$fuzz%" "$out/amd64.png" "$out/arm64.png" "$out/difference.png" 2>&1)
if ! [[ $differ =~ ^[0-9]+$ ]]; then
    echo "FAIL: compare could not count the pixels that differ: $differ" >&2
    exit 1
fi
read -r width height <<<"$(/usr/bin/convert "$out/amd64.png" -format '%w %h' info:)"
share=$(awk -v d="$differ" -v n=$((width * height)) 'BEGIN { printf "%.3f", 100 * d / n }')
echo "arm64 against amd64 (${GALLIUM_DRIVER:-the default renderer}): $differ of $((width * height)) pixels differ by more than $tolerance levels ($share %, at most $limit % allowed); shots in $out"
[ "$tolerance" = 0 ] ||
    echo "(by any amount: $(compare -metric AE "$out/amd64.png" "$out/arm64.png" null: 2>&1) pixels)"
awk -v s="$share" -v l="$limit" 'BEGIN { exit !(s <= l) }' || { echo "FAIL: more than $limit % of the pixels differ" >&2; exit 1; }
