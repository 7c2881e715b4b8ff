#!/usr/bin/env bash
# --picture with the pictures people hold, made here with ImageMagick from the
# program's own skin (so the figure must look as it does in the skin): a PNG,
# a JPEG, a 12 MP photo, a 4K screenshot, a wide panorama, a GIF, a BMP with
# the newer header, and a portrait photo stored sideways with an EXIF
# orientation tag, which must be worn the right way up. Each is worn (the
# start-up picture compared with the skin's, or with the same photo stored
# upright) with one line on standard error saying how it was read. Files
# nothing reads end in the "Error" window with the reader's message, status 2.
#   usage: PLON_CLOSE_WINDOW=plon_close_window \
#          tools/with-xvfb tests/binary/picture_formats.sh PROGRAM
set -u
program=${1:?usage: $0 PROGRAM}
[ -x "$program" ] || { echo "no program at $program" >&2; exit 1; }
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")   # it runs elsewhere
[ -n "${DISPLAY:-}" ] || { echo "DISPLAY is not set: run me under tools/with-xvfb" >&2; exit 1; }
[ -x "${PLON_CLOSE_WINDOW:-}" ] || { echo "PLON_CLOSE_WINDOW should name plon_close_window" >&2; exit 1; }
skin_dir=$(dirname "$program")   # the build puts CornerPlon.bmp beside the program
[ -f "$skin_dir/CornerPlon.bmp" ] || { echo "no $skin_dir/CornerPlon.bmp beside the program" >&2; exit 1; }
. "$(dirname "$0")/../tools/error_box.sh"
. "$(dirname "$0")/start_picture.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/picture-formats.XXXXXX")
trap 'rm -rf "$work"' EXIT
pictures=$work/pictures
mkdir -p "$pictures"
skin=$skin_dir/CornerPlon.bmp

failures=0
case_name=""
fail() { echo "FAIL $case_name: $*" >&2; failures=$((failures + 1)); }
pass() { echo "ok   $case_name: $*"; }

# Starts the program with the arguments given and shoots its start-up picture
# into $work/NAME.xwd, its stderr in $work/NAME.err; 1 if no still picture.
shoot() {
    local name=$1 pid shot_taken=1
    shift
    (cd "$skin_dir" && exec "$program" "$@") 2>"$work/$name.err" &
    pid=$!
    wid=$(find_window 30 --name '^\(not yet\) Dancing Plon - v1\.0$')
    if [ -n "$wid" ] && wait_for_start_picture "$name"; then shot_taken=0; fi
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return $shot_taken
}
# Pixels of shots $1 and $2 that differ by more than 5 % of full scale.
differing() { compare -metric AE -fuzz 5% "xwd:$work/$1.xwd" "xwd:$work/$2.xwd" null: 2>&1 | cut -d' ' -f1; }
max_differing=992   # 0.5 % of 620 x 320

# A JPEG's APP1 segment saying EXIF orientation $1, big-endian: 34 bytes after
# the marker (length 0x22), "Exif\0\0", the TIFF header with IFD0 at 8, one
# entry (tag 0x0112, type SHORT, count 1, the value), no next IFD.
exif_orientation() {
    printf '\xff\xe1\x00\x22Exif\0\0MM\0\x2a\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0'"\\x0$1"'\0\0\0\0\0\0'
}
# with_orientation VALUE IN OUT: IN with that segment put right after SOI.
with_orientation() { { head -c 2 "$2"; exif_orientation "$1"; tail -c +3 "$2"; } >"$3"; }

# The pictures. A photo's grain: Gaussian noise, which also makes its JPEG as
# large as a phone's (a 12 MP one about 9 MB).
make_pictures() {
    local grain=(-attenuate 0.6 +noise Gaussian)
    convert "$skin" "$pictures/skin.png" &&
    convert "$skin" -quality 95 "$pictures/skin.jpg" &&
    convert "$skin" "$pictures/skin.gif" &&
    convert "$skin" "BMP:$pictures/skin-v5.bmp" &&   # ImageMagick's default: the 124-byte header
    convert "$skin" -filter point -resize '4032x3024!' "${grain[@]}" -quality 92 "$pictures/photo 12 MP.jpg" &&
    convert "$skin" -filter point -resize '3840x2160!' "$pictures/screenshot-4k.png" &&
    convert "$skin" -filter point -resize '16000x4000!' -quality 90 "$pictures/panorama.jpg" &&   # 64 MP, as phones make them
    # A portrait photo, upright as stored, and as a phone stores it: turned a
    # quarter anticlockwise, with orientation 6 (turn it a quarter clockwise to show it).
    convert "$skin" -filter point -resize '3024x4032!' "${grain[@]}" "$pictures/portrait.png" &&
    convert "$pictures/portrait.png" -quality 92 "$pictures/portrait-upright.jpg" &&
    convert "$pictures/portrait.png" -rotate -90 -quality 92 "$pictures/portrait-sideways-untagged.jpg" &&
    with_orientation 6 "$pictures/portrait-sideways-untagged.jpg" "$pictures/portrait-sideways.jpg" &&
    echo "a note saved as a picture, not a picture at all" >"$pictures/notes.jpg" &&
    # Cut in the middle of its pixels (the file holds little else).
    convert "$skin" -strip "$pictures/whole.png" &&
    head -c $(($(stat -c %s "$pictures/whole.png") / 2)) "$pictures/whole.png" >"$pictures/cut.png"
}
case_name="making the pictures"
if ! make_pictures 2>"$work/convert.err"; then
    fail "ImageMagick could not make them: $(cat "$work/convert.err")"
    exit 1
fi

case_name="the skin as shipped"
if ! shoot skin; then
    fail "no still start-up picture; stderr: $(cat "$work/skin.err")"
    exit 1
fi

said() { echo "dancing-plon: $pictures/$1 is not a BMP the reader takes ($2); decoded as $3."; }
conversion="Image file conversion error."
# case | file | the line on stderr, whole | the shot it must match (at most
# 0.5 % of pixels off by more than 5 %), or "exactly" the skin's
worn=(
    "PNG|skin.png|$(said skin.png "$conversion" "a PNG, 256 x 256")|exactly"
    "BMP with the 124-byte header|skin-v5.bmp|$(said skin-v5.bmp "Unknown DIB file format." "a BMP, 256 x 256")|exactly"
    "JPEG|skin.jpg|$(said skin.jpg "$conversion" "a JPEG, 256 x 256")|skin"
    "GIF|skin.gif|$(said skin.gif "$conversion" "a GIF (its first frame), 256 x 256")|skin"
    "12 MP photo|photo 12 MP.jpg|$(said "photo 12 MP.jpg" "$conversion" "a JPEG, 4032 x 3024, scaled to 2048 x 1536")|skin"
    "4K screenshot|screenshot-4k.png|$(said screenshot-4k.png "$conversion" "a PNG, 3840 x 2160, scaled to 2048 x 1152")|skin"
    "wide panorama|panorama.jpg|$(said panorama.jpg "$conversion" "a JPEG, 16000 x 4000, scaled to 2048 x 512")|skin"
    "portrait photo stored upright|portrait-upright.jpg|$(said portrait-upright.jpg "$conversion" "a JPEG, 3024 x 4032, scaled to 1536 x 2048")|skin"
    "portrait photo stored sideways, EXIF orientation 6|portrait-sideways.jpg|$(said portrait-sideways.jpg "$conversion" \
        "a JPEG, 4032 x 3024, turned a quarter clockwise as its EXIF orientation (6) says, scaled to 1536 x 2048")|portrait-upright.jpg"
    "the same, its EXIF segment taken out|portrait-sideways-untagged.jpg|$(said portrait-sideways-untagged.jpg "$conversion" \
        "a JPEG, 4032 x 3024, scaled to 2048 x 1536")|not portrait-upright.jpg"
)
for row in "${worn[@]}"; do
    IFS='|' read -r case_name file line reference <<<"$row"
    if ! shoot "$file" --picture "$pictures/$file"; then
        fail "no still start-up picture; stderr: $(cat "$work/$file.err")"
        continue
    fi
    if [ "$(cat "$work/$file.err")" != "$line" ]; then
        fail "stderr should be the one line \"$line\", got: $(cat "$work/$file.err")"
        continue
    fi
    case $reference in
    exactly)
        if cmp -s "$work/skin.xwd" "$work/$file.xwd"; then pass "worn exactly as the skin; $line"; else fail "the figure does not look exactly as in the skin"; fi ;;
    not\ *)
        # The control: without its orientation the sideways photo is worn
        # sideways, which these shots see.
        differ=$(differing "${reference#not }" "$file")
        if [ "${differ%.*}" -gt $((2 * max_differing)) ]; then
            pass "worn sideways, as stored: $differ pixels differ from the upright photo's picture"
        else
            fail "only $differ pixels differ from the upright photo's picture: the shots cannot tell the two apart"
        fi ;;
    *)
        differ=$(differing "$reference" "$file")
        if [ -n "$differ" ] && [ "${differ%.*}" -le $max_differing ]; then
            pass "$differ pixels differ from $reference's picture (at most $max_differing); $line"
        else
            cp "$work/$file.xwd" "${TMPDIR:-/tmp}/picture-formats-failed.xwd" 2>/dev/null
            fail "$differ pixels differ from $reference's picture, more than $max_differing (the shot: ${TMPDIR:-/tmp}/picture-formats-failed.xwd)"
        fi ;;
    esac
done

# case | file | what stderr holds, whole (\n between lines). Text is no
# picture to the decoder: only the reader's message. A PNG cut short is one,
# damaged: a line says so first.
refused=(
    "text file named .jpg|notes.jpg|Error: $conversion"
    "PNG cut short|cut.png|dancing-plon: $pictures/cut.png looks like a PNG, but it cannot be decoded either (Corrupt PNG).\nError: $conversion"
)
for row in "${refused[@]}"; do
    IFS='|' read -r case_name file expected <<<"$row"
    printf -v expected '%b' "$expected"
    start_case() { (cd "$skin_dir" && exec timeout 60 "$program" --picture "$pictures/$file" >"$work/out" 2>"$work/err"); }
    run_dismissing Return start_case
    expect_box_and_status_2 $? "$work/err" "$(cat "$work/err")" "$expected"
done

[ $failures = 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
