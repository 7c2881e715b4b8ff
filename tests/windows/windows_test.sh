#!/usr/bin/env bash
# The Windows program, cross-built with MinGW-w64, run under Wine as a
# Windows user runs it: the .exe and the picture taken from the zip.
#   windows_test.sh prefix-setup PREFIX HOME  a fresh Wine prefix (wineboot -i), its server kept up,
#       and HOME, the empty home the tests run Wine with
#   windows_test.sh prefix-cleanup PREFIX     its server stopped, the prefix removed
#   windows_test.sh home-check HOME           Wine wrote nothing into HOME's desktop places
#   windows_test.sh headers ZIP OBJDUMP       GUI subsystem, system DLLs only, icon and version,
#       the exploit mitigations (ASLR, DEP, no writable code, the stack protector)
#   windows_test.sh program ZIP LINUX_PROGRAM FIXTURE   (under tools/with-xvfb) window,
#       picture, keys, exit statuses and the "Error" box
#   windows_test.sh picture-jpeg ZIP LINUX_PROGRAM   (under tools/with-xvfb) --picture of a
#       sideways 12 MP JPEG photo: decoded, scaled and turned upright as on Linux
#   windows_test.sh stream STREAM_TESTS_EXE   the exact-stream tests under Wine
# Wine's prefix comes from WINEPREFIX (prefix-setup makes it; the others share
# it), and the tests give Wine a home of their own (HOME, XDG_CONFIG_HOME and
# XDG_DATA_HOME): whatever Wine writes outside its prefix lands there, where
# home-check finds it, and never in the desktop of whoever runs the tests.
set -u
mode=${1:?usage: $0 prefix-setup|prefix-cleanup|headers|program|picture-jpeg|stream ...}
shift
. "$(dirname "$0")/../../tools/wine_env.sh"   # no Mono, Gecko or menu builder
. "$(dirname "$0")/../../tools/find_window.sh"

failures=0
case_name=""
fail() { echo "FAIL $case_name: $*" >&2; failures=$((failures + 1)); }
pass() { echo "ok   $case_name: $*"; }
finish() { [ $failures = 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }; exit 0; }

unpack() {   # unpack ZIP DIR: the zip's files into DIR
    mkdir -p "$2" && (cd "$2" && cmake -E tar xf "$1")
}

case "$mode" in
prefix-setup)
    export WINEPREFIX=${1:?prefix} HOME=${2:?home}
    export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share
    wineserver -k 2>/dev/null
    rm -rf "$WINEPREFIX" "$HOME"
    mkdir -p "$(dirname "$WINEPREFIX")" "$HOME"
    started=$(date +%s)
    DISPLAY='' wineboot -i >"$WINEPREFIX.log" 2>&1
    wineserver -w
    [ -f "$WINEPREFIX/system.reg" ] || { echo "wineboot made no prefix: $(tail -5 "$WINEPREFIX.log")" >&2; exit 1; }
    wineserver -p >/dev/null 2>&1 </dev/null   # kept up between the tests, which start faster so
    echo "Wine prefix $WINEPREFIX made in $(($(date +%s) - started)) s with $(wine --version)"
    exit 0
    ;;
prefix-cleanup)
    export WINEPREFIX=${1:?prefix}
    wineserver -k 2>/dev/null
    rm -rf "$WINEPREFIX" "$WINEPREFIX.log"
    exit 0
    ;;
home-check)
    # Where a desktop looks for menu entries, icons, file types, autostarted
    # programs and desktop icons: Wine's menu builder writes there.
    home=${1:?home}
    case_name="home left alone"
    [ -d "$home" ] || { fail "no $home: prefix-setup makes it, empty"; finish; }
    left=""
    for place in .local/share/applications .local/share/icons .local/share/desktop-directories \
                 .local/share/mime .config/menus .config/autostart Desktop; do
        [ -e "$home/$place" ] || [ -L "$home/$place" ] || continue
        files=$(find "$home/$place" ! -type d)
        left+=" ~/$place ($(grep -c . <<<"$files") files${files:+, such as ${files%%$'\n'*}})"
    done
    if [ -n "$left" ]; then
        fail "Wine wrote into the home the tests gave it, $home:$left"
    else
        pass "nothing in ~/.local/share/{applications,icons,desktop-directories,mime}, ~/.config/{menus,autostart} or ~/Desktop"
        rm -rf "$home"
    fi
    finish
    ;;
esac

work=$(mktemp -d "${TMPDIR:-/tmp}/windows-test.XXXXXX")
trap 'rm -rf "$work"' EXIT

check_headers() {
    local zip=$1 objdump=$2 headers dlls dll
    unpack "$zip" "$work/zip"
    local exe=$work/zip/dancing-plon.exe
    case_name="zip"
    local listing
    listing=$(cd "$work/zip" && ls | sort | tr '\n' ' ')
    if [ "$listing" = "CornerPlon-template.bmp CornerPlon.bmp LICENSE README.txt dancing-plon.exe " ]; then
        pass "holds dancing-plon.exe, CornerPlon.bmp, CornerPlon-template.bmp, LICENSE, README.txt"
    else
        fail "the zip holds: $listing"
    fi
    headers=$("$objdump" -p "$exe") || { fail "objdump cannot read $exe"; finish; }
    case_name="subsystem"
    if grep -q '^Subsystem.*(Windows GUI)' <<<"$headers"; then pass "Windows GUI"; else fail "$(grep '^Subsystem' <<<"$headers")"; fi
    case_name="imports"
    dlls=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | tr 'a-z' 'A-Z' | sort -u)
    local others=""
    for dll in $dlls; do
        case $dll in
        # ADVAPI32: freeglut reads its joystick settings from the registry.
        KERNEL32.DLL | USER32.DLL | GDI32.DLL | ADVAPI32.DLL | OPENGL32.DLL | GLU32.DLL | WINMM.DLL | \
            MSVCRT.DLL | API-MS-WIN-CRT-*.DLL | UCRTBASE.DLL) ;;
        *) others+=" $dll" ;;
        esac
    done
    if [ -z "$dlls" ]; then
        fail "objdump lists no imports at all"
    elif [ -n "$others" ]; then
        fail "imports DLLs that not every Windows has:$others"
    else
        pass "only system DLLs: $(echo $dlls)"
    fi
    case_name="resources"
    local types
    # The resource directory's first level names the types: 3 icon images,
    # 14 (0xe) the icon group, 16 (0x10) the version information.
    types=$(sed -n '/The .rsrc Resource Directory/,/Resources start/p' <<<"$headers" |
            sed -nE 's/^[0-9a-f]+   Entry: ID: 0x0*([0-9a-f]+),.*/\1/p' | sort | tr '\n' ' ')
    if [ "$types" = "10 3 e " ]; then
        pass "an icon and version information"
    else
        fail "resource types found: ${types:-none}"
    fi
    case_name="version"
    if grep -qa 'P.r.o.d.u.c.t.V.e.r.s.i.o.n' "$exe" && LC_ALL=C grep -qaP "1\x00\.\x000\x00" "$exe"; then
        pass "ProductVersion 1.0 in the version resource"
    else
        fail "no ProductVersion 1.0 in the .exe"
    fi

    check_mitigations "$exe" "$objdump" "$headers"
}

# The exploit mitigations Windows applies to the .exe: ASLR with 64-bit
# addresses (DYNAMIC_BASE, HIGH_ENTROPY_VA, and the relocations it needs),
# DEP (NX_COMPAT), no section both writable and executable; and the stack
# protector built in (GCC's libssp, whose failure message the .exe then holds).
check_mitigations() {
    local exe=$1 objdump=$2 headers=$3 flags flag missing=""
    case_name="mitigations"
    flags=$(sed -n '/^DllCharacteristics/,/^SizeOfStackReserve/p' <<<"$headers")
    for flag in HIGH_ENTROPY_VA DYNAMIC_BASE NX_COMPAT; do
        grep -qw "$flag" <<<"$flags" || missing+=" $flag"
    done
    if [ -z "$flags" ]; then
        fail "objdump -p shows no DllCharacteristics"
    elif [ -n "$missing" ]; then
        fail "DllCharacteristics $(head -n 1 <<<"$flags" | awk '{print $2}') lacks$missing"
    else
        pass "DllCharacteristics $(head -n 1 <<<"$flags" | awk '{print $2}'): HIGH_ENTROPY_VA, DYNAMIC_BASE, NX_COMPAT"
    fi
    case_name="relocations"
    # "Entry 5 RVA SIZE Base Relocation Directory [.reloc]"
    local relocations
    relocations=$(awk '/^Entry 5 .*Base Relocation Directory/ {print $4}' <<<"$headers")
    if [ -n "$relocations" ] && [ "$((16#$relocations))" -gt 0 ]; then
        pass "a relocation directory of $((16#$relocations)) bytes"
    else
        fail "no relocation directory: $(grep '^Entry 5 ' <<<"$headers")"
    fi
    case_name="sections"
    # objdump -h: a section without READONLY is writable, one with CODE executable.
    local sections writable_code
    sections=$("$objdump" -h "$exe" | awk '/^ *[0-9]+ / {name = $2; next} name != "" {print name ":" $0; name = ""}')
    writable_code=$(grep -w CODE <<<"$sections" | grep -vw READONLY | cut -d: -f1 | tr '\n' ' ')
    if [ -z "$sections" ]; then
        fail "objdump -h lists no sections"
    elif [ -n "$writable_code" ]; then
        fail "writable and executable: $writable_code"
    else
        pass "$(wc -l <<<"$sections") sections, none both writable and executable"
    fi
    case_name="stack protector"
    if grep -qa 'stack smashing detected' "$exe"; then
        pass "built in (libssp's __stack_chk_fail)"
    else
        fail "the .exe holds no __stack_chk_fail: built without -fstack-protector-strong"
    fi
}

# --- the program under Wine ---
title='(not yet) Dancing Plon - v1.0'
title_pattern='^\(not yet\) Dancing Plon - v1\.0$'

. "$(dirname "$0")/../tools/wait_for_exit.sh"   # wait_for_exit PID SECONDS: sets status
# Wine draws GL into a child of the window it maps, which xwd of the window
# alone shows black: both programs are shot from the screen, at the window.
shot() {
    local geometry
    geometry=$(xdotool getwindowgeometry --shell "$1" 2>/dev/null) || return
    eval "$geometry"
    xwd -silent -root | /usr/bin/convert xwd:- -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$work/$2.png"
}
# Shoots until two shots 0.5 s apart agree (the first frames are drawn), up
# to 20 s, so that a slow start only waits longer.
shot_settled() {
    shot "$1" "$2"
    for _ in $(seq 40); do
        sleep 0.5
        shot "$1" "$2-again"
        [ "$(differing "$2" "$2-again")" = 0 ] && [ "$(/usr/bin/convert "$work/$2.png" -format '%[fx:maxima]' info:)" != 0 ] && return 0
        mv "$work/$2-again.png" "$work/$2.png"
    done
}
differing() { /usr/bin/compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 | cut -d' ' -f1; }

# Starts the program in $1 under Wine, waits for its window; sets pid and wid.
start_program() {
    (cd "$1" && exec wine ./dancing-plon.exe) >"$work/out" 2>"$work/err" &
    pid=$!
    wid=$(find_window 60 --name "$title_pattern")
}

check_program() {
    local zip=$1 linux_program=$2 fixture=$3
    unpack "$zip" "$work/zip"
    case_name="window"
    start_program "$work/zip"
    if [ -z "$wid" ]; then
        fail "no window titled \"$title\" within 60 s; stderr: $(cat "$work/err")"
        kill "$pid" 2>/dev/null
        return
    fi
    local size
    size=$(xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: //p')
    if [ "$size" = 620x320 ]; then pass "\"$title\", client area 620 x 320"; else fail "client area $size, expected 620x320"; fi

    shot_settled "$wid" windows
    case_name="w"
    xdotool key --window "$wid" w 2>/dev/null
    local moved=no
    for _ in $(seq 30); do
        sleep 0.2
        shot "$wid" walking
        [ "$(differing windows walking)" != 0 ] && { moved=yes; break; }
    done
    if [ $moved = yes ]; then pass "w starts the walk"; else fail "the picture did not change after w"; fi

    case_name="Escape"
    xdotool key --window "$wid" Escape 2>/dev/null
    wait_for_exit "$pid" 20
    if [ "$status" = 1 ]; then pass "ends the program with status 1"; else fail "status $status, expected 1"; fi

    # The Linux program's first picture, once the Windows one's window is
    # gone (the two would overlap on the screen).
    case_name="picture"
    (cd "$(dirname "$linux_program")" && exec "$linux_program") 2>/dev/null &
    local linux_pid=$! linux_wid
    linux_wid=$(find_window 20 --pid "$linux_pid" --name "$title_pattern")
    [ -n "$linux_wid" ] || linux_wid=$(xdotool search --name "$title_pattern" 2>/dev/null | grep -vx "$wid" | head -n 1)
    if [ -z "$linux_wid" ]; then
        fail "the Linux program's window did not appear"
    else
        shot_settled "$linux_wid" linux
        local differ
        differ=$(differing windows linux)
        # 0.5 % of 620 x 320 pixels
        if [ -n "$differ" ] && [ "${differ%.*}" -le 992 ]; then
            pass "$differ of 198400 pixels differ from the Linux program's (at most 0.5 %)"
        else
            cp "$work/windows.png" "${PLON_WINDOWS_SHOTS:-/tmp}/windows-shot.png" 2>/dev/null
            cp "$work/linux.png" "${PLON_WINDOWS_SHOTS:-/tmp}/linux-shot.png" 2>/dev/null
            fail "$differ of 198400 pixels differ from the Linux program's picture (more than 0.5 %; both in ${PLON_WINDOWS_SHOTS:-/tmp})"
        fi
    fi
    kill "$linux_pid" 2>/dev/null; wait "$linux_pid" 2>/dev/null


    # The failures: a box captioned "Error" (the command line's too), closed
    # as a user closes it: Return or Escape.
    local how dir message want picture args extra cases=0   # message: the line on stderr
    for row in "empty folder|Return||2|Error: Failed to open DIB file CornerPlon.bmp." \
               "$(basename "$fixture") as the picture|Escape|$fixture|2|Error: Unknown DIB file format." \
               "--picture naming a missing file|Return||2|Error: Failed to open DIB file mine.bmp.|--picture mine.bmp" \
               "unknown option --bogus|Return||64|dancing-plon: unknown option '--bogus'|--bogus"; do
        IFS='|' read -r case_name how picture want message extra <<<"$row"
        dir=$work/case-$((++cases))
        mkdir -p "$dir"
        cp "$work/zip/dancing-plon.exe" "$dir/"
        [ -z "$picture" ] || cp "$picture" "$dir/CornerPlon.bmp"
        read -ra args <<<"$extra"
        (cd "$dir" && exec wine ./dancing-plon.exe "${args[@]}") >"$work/out" 2>"$work/err" &
        pid=$!
        if ! dismiss_error_box "$how" 60; then
            fail "no window named \"Error\" within 60 s; stderr: $(cat "$work/err")"
            kill "$pid" 2>/dev/null
            continue
        fi
        wait_for_exit "$pid" 20
        # Wine and freeglut add lines of their own; ours end in CR LF, as
        # the C runtime writes text.
        if [ "$status" != "$want" ]; then
            fail "status $status after the box was closed ($how), expected $want"
        elif ! tr -d '\r' <"$work/err" | grep -qxF "$message"; then
            fail "stderr lacks \"$message\": $(cat "$work/err")"
        else
            pass "the \"Error\" box, closed with $how: status $want, the message on stderr too"
        fi
    done
}

# --picture with a JPEG: a 12 MP photo of the zip's own skin, stored sideways
# with EXIF orientation 6, as a phone stores a portrait photo. The Windows
# program wears it as the Linux program does, and says so on stderr.
check_picture_jpeg() {
    local zip=$1 linux_program=$2 photo
    unpack "$zip" "$work/zip"
    photo=$work/zip/photo.jpg   # beside the .exe: a relative name needs no Windows path
    case_name="making the photo"
    if ! /usr/bin/convert "$work/zip/CornerPlon.bmp" -filter point -resize '3024x4032!' -rotate -90 -quality 92 \
            "$work/sideways.jpg" 2>"$work/convert.err"; then
        fail "ImageMagick: $(cat "$work/convert.err")"
        return
    fi
    # The APP1 segment after SOI: "Exif", a big-endian TIFF block whose IFD0
    # holds one entry, orientation (0x0112, SHORT, 1) = 6.
    { head -c 2 "$work/sideways.jpg"
      printf '\xff\xe1\x00\x22Exif\0\0MM\0\x2a\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\x06\0\0\0\0\0\0'
      tail -c +3 "$work/sideways.jpg"; } >"$photo"

    case_name="--picture photo.jpg"
    (cd "$work/zip" && exec wine ./dancing-plon.exe --picture photo.jpg) >"$work/out" 2>"$work/err" &
    pid=$!
    wid=$(find_window 60 --name "$title_pattern")
    if [ -z "$wid" ]; then
        fail "no window within 60 s; stderr: $(cat "$work/err")"
        kill "$pid" 2>/dev/null
        return
    fi
    shot_settled "$wid" windows-photo
    kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
    local said="decoded as a JPEG, 4032 x 3024, turned a quarter clockwise as its EXIF orientation (6) says, scaled to 1536 x 2048."
    if tr -d '\r' <"$work/err" | grep -qxF "dancing-plon: photo.jpg is not a BMP the reader takes (Image file conversion error.); $said"; then
        pass "stderr: ... $said"
    else
        fail "stderr lacks \"$said\": $(cat "$work/err")"
    fi

    (cd "$(dirname "$linux_program")" && exec "$linux_program" --picture "$photo") 2>/dev/null &
    local linux_pid=$! linux_wid
    linux_wid=$(find_window 20 --pid "$linux_pid" --name "$title_pattern")
    if [ -z "$linux_wid" ]; then
        fail "the Linux program's window did not appear"
    else
        shot_settled "$linux_wid" linux-photo
        local differ
        differ=$(differing windows-photo linux-photo)
        if [ -n "$differ" ] && [ "${differ%.*}" -le 992 ]; then   # 0.5 % of 620 x 320
            pass "worn as the Linux program wears it: $differ of 198400 pixels differ (at most 0.5 %)"
        else
            cp "$work/windows-photo.png" "$work/linux-photo.png" "${PLON_WINDOWS_SHOTS:-/tmp}/" 2>/dev/null
            fail "$differ of 198400 pixels differ from the Linux program's picture (both in ${PLON_WINDOWS_SHOTS:-/tmp})"
        fi
    fi
    kill "$linux_pid" 2>/dev/null; wait "$linux_pid" 2>/dev/null
}

case "$mode" in
headers)
    check_headers "${1:?zip}" "${2:?objdump}"
    ;;
program)
    [ -n "${DISPLAY:-}" ] || { echo "DISPLAY is not set: run me under tools/with-xvfb" >&2; exit 1; }
    . "$(dirname "$0")/../tools/error_box.sh"
    check_program "${1:?zip}" "${2:?linux program}" "${3:?fixture}"
    ;;
picture-jpeg)
    [ -n "${DISPLAY:-}" ] || { echo "DISPLAY is not set: run me under tools/with-xvfb" >&2; exit 1; }
    check_picture_jpeg "${1:?zip}" "${2:?linux program}"
    ;;
stream)
    case_name="exact streams under Wine"
    exe=${1:?stream_tests.exe}
    if (cd "$(dirname "$exe")" && exec wine "./$(basename "$exe")" --gtest_brief=1) >"$work/out" 2>&1 &&
        grep -q '\[  PASSED  \]' "$work/out"; then
        pass "$(grep '\[  PASSED  \]' "$work/out")"
    else
        cat "$work/out" >&2
        fail "the stream tests failed under Wine"
    fi
    ;;
*)
    echo "unknown mode $mode" >&2
    exit 64
    ;;
esac
finish
