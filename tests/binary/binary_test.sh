#!/usr/bin/env bash
# The built program started as a user starts it, on the private X server that
# tools/with-xvfb gives this script. "keys": the window and its keys, Escape
# ends it with status 1. "load-failures": a picture it cannot load shows the
# reader's message in a window captioned "Error" and on stderr, before any
# frame is drawn; dismissed, it ends the program with status 2. "error-box":
# that window, dismissed each way a user can. "picture-option": --picture FILE
# dresses the figure exactly as FILE named CornerPlon.bmp would, and a FILE it
# cannot load fails as CornerPlon.bmp would, naming FILE.
#   usage: PLON_CLOSE_WINDOW=plon_close_window \
#          tools/with-xvfb tests/binary/binary_test.sh keys|load-failures|error-box|picture-option PROGRAM
# PLON_EMULATOR, when set, is the command the program runs under, its words
# split at spaces (the arm64 build's "qemu-aarch64 -L /"). Everything the
# program does takes several times as long there, and so may each wait.
set -u
read -ra emulator <<<"${PLON_EMULATOR:-}"
slower=1
[ ${#emulator[@]} = 0 ] || slower=4
usage="usage: $0 keys|load-failures|error-box|picture-option PROGRAM"
mode=${1:?$usage}
program=${2:?$usage}
[ -x "$program" ] || { echo "no program at $program" >&2; exit 1; }
[ -n "${DISPLAY:-}" ] || { echo "DISPLAY is not set: run me under tools/with-xvfb" >&2; exit 1; }
[ -x "${PLON_CLOSE_WINDOW:-}" ] || { echo "PLON_CLOSE_WINDOW should name plon_close_window" >&2; exit 1; }
. "$(dirname "$0")/../tools/error_box.sh"
. "$(dirname "$0")/start_picture.sh"

title='(not yet) Dancing Plon - v1.0'
work=$(mktemp -d "${TMPDIR:-/tmp}/binary-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"   # the unreadable-picture case runs the program as another user

failures=0
case_name=""
fail() { echo "FAIL $case_name: $*" >&2; failures=$((failures + 1)); }
pass() { echo "ok   $case_name: $*"; }

. "$(dirname "$0")/../tools/wait_for_exit.sh"   # wait_for_exit PID SECONDS: sets status

# The window's pixels as X holds them, with a fixed header for the same window.
shot() { xwd -silent -id "$wid" >"$work/$1.xwd"; }
same_shots() { cmp -s "$work/$1.xwd" "$work/$2.xwd"; }
key() { xdotool key --window "$wid" "$@" 2>/dev/null; }

# Shoots $2 until it differs from (wait_for_change) or equals (wait_for_same)
# shot $1; gives up after 5 s, so a slow machine only waits longer.
wait_for_change() { wait_for_shot "$1" "$2" differ; }
wait_for_same() { wait_for_shot "$1" "$2" same; }
wait_for_shot() {
    for _ in $(seq $((50 * slower))); do
        sleep 0.1
        shot "$2"
        if same_shots "$1" "$2"; then [ "$3" = same ] && return 0; else [ "$3" = differ ] && return 0; fi
    done
    return 1
}

check_keys() {
    case_name="window and keys"
    local picture_dir
    picture_dir=$(dirname "$program")   # the build puts CornerPlon.bmp beside the program
    if [ ! -f "$picture_dir/CornerPlon.bmp" ]; then
        fail "no $picture_dir/CornerPlon.bmp: the build should have put the picture there"
        return
    fi
    (cd "$picture_dir" && exec "${emulator[@]}" "$program") 2>"$work/keys.err" &
    local pid=$!
    # xdotool matches a regular expression: the whole title, brackets and dot escaped.
    wid=$(find_window $((10 * slower)) --name '^\(not yet\) Dancing Plon - v1\.0$')
    if [ -z "$wid" ]; then
        fail "no window titled \"$title\" within $((10 * slower)) s; stderr: $(cat "$work/keys.err")"
        kill "$pid" 2>/dev/null
        return
    fi
    local geometry
    geometry=$(xdotool getwindowgeometry "$wid")
    if grep -q 'Position: 10,60 ' <<<"$geometry" && grep -q 'Geometry: 620x320' <<<"$geometry"; then
        pass "window \"$title\" at (10, 60), 620 x 320"
    else
        fail "window should be at 10,60 and 620x320, xdotool says: $geometry"
    fi

    if ! wait_for_start_picture start; then
        fail "the picture does not stand still with no key pressed: cannot check the keys against it"
    else
        key p
        if ! wait_for_change start wire; then
            fail "p did not change the picture (wireframe)"
        else
            key p
            if wait_for_same start filled; then pass "p switches to wireframe and back"; else fail "a second p did not bring back the filled picture"; fi
        fi
        key w
        if wait_for_change start walking; then pass "w starts the walk"; else fail "w did not start the walk: the picture stands still"; fi
    fi

    # Keys that must not end the program: the others it knows, and the case
    # variants it must ignore.
    key L R Left Up Right Down l r P W
    sleep 0.5
    if ! kill -0 "$pid" 2>/dev/null; then
        wait "$pid"
        fail "the program ended (status $?) on a key other than Escape"
        return
    fi
    xdotool key --window "$wid" Escape 2>/dev/null
    wait_for_exit "$pid" $((10 * slower))
    if [ "$status" = 1 ]; then
        pass "Escape ends the program with status 1"
    else
        fail "Escape should end the program with status 1, got $status; stderr: $(cat "$work/keys.err")"
    fi
}

# How each case prepares the working directory, run inside it.
prepare_missing() { :; }
prepare_directory() { mkdir CornerPlon.bmp; }
prepare_unreadable() {
    # A valid picture: only the permission stands in the way.
    printf 'BM:\0\0\0\0\0\0\0\066\0\0\0(\0\0\0\001\0\0\0\001\0\0\0\001\0\030\0\0\0\0\0\004\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\377\0\0\0' >CornerPlon.bmp
    chmod 000 CornerPlon.bmp
}
prepare_header124() {
    # ImageMagick's default BMP writer gives the 124-byte (version 5) header.
    /usr/bin/convert -size 8x8 xc:red BMP:CornerPlon.bmp
}
prepare_truncated() {
    # 2 x 2, 24 bits: the headers promise 16 bytes of rows, the file holds 5.
    printf 'BM;\0\0\0\0\0\0\0\066\0\0\0(\0\0\0\002\0\0\0\002\0\0\0\001\0\030\0\0\0\0\0\020\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\377\0\0\377\0' >CornerPlon.bmp
}
prepare_text() { echo "a note saved under the picture's name, not a picture at all" >CornerPlon.bmp; }

# case | preparation | the reader's message (stderr is "Error: " and this)
load_failures=(
    "missing picture|prepare_missing|Failed to open DIB file CornerPlon.bmp."
    "directory named CornerPlon.bmp|prepare_directory|Failed to open DIB file CornerPlon.bmp."
    "unreadable picture|prepare_unreadable|Failed to open DIB file CornerPlon.bmp."
    "124-byte header (ImageMagick)|prepare_header124|Unknown DIB file format."
    "pixel rows cut short|prepare_truncated|Image file conversion error."
    "text file, neither file header nor information header|prepare_text|Image file conversion error."
)

check_load_failure() {
    local prepare=$1 message=$2
    local dir="$work/case"
    rm -rf "$dir"
    mkdir "$dir"
    chmod 755 "$dir"

    local as_user=() run=$program
    if [ "$prepare" = prepare_unreadable ] && [ "$(id -u)" = 0 ]; then
        # Root reads a mode-000 file anyway: run as nobody instead.
        if ! setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null; then
            echo "skip $case_name: running as root and setpriv cannot drop to uid 65534"
            return
        fi
        # That user gets a home of its own (Mesa keeps its shader cache there)
        # and a copy of the program it can read wherever the build lies.
        local home="$work/home-nobody"
        mkdir -p "$home" && chown 65534:65534 "$home"
        cp "$program" "$work/program-nobody" && chmod 755 "$work/program-nobody"
        as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$home" XDG_CACHE_HOME="$home/.cache")
        run="$work/program-nobody"
    fi
    if [ "$prepare" = prepare_header124 ] && [ ! -x /usr/bin/convert ]; then
        echo "skip $case_name: ImageMagick's /usr/bin/convert is not installed"
        return
    fi
    (cd "$dir" && "$prepare") || { fail "could not prepare the case"; return; }

    start_case() { (cd "$dir" && exec timeout $((40 * slower)) "${as_user[@]}" "${emulator[@]}" "$run" >"$work/out" 2>"$work/err"); }
    run_dismissing Return start_case
    status=$?
    [ "$status" = 124 ] && status="still running after $((40 * slower)) s"
    local first_line lines
    first_line=$(head -n 1 "$work/err")
    lines=$(wc -l <"$work/err")
    # An open failure may add the system's reason on a second line.
    local allowed_lines=1
    [[ $message == "Failed to open"* ]] && allowed_lines=2
    if [ "$box_shown" != yes ]; then
        fail "no window captioned \"Error\" appeared; status $status, stderr: $(cat "$work/err")"
    elif [ "$status" != 2 ]; then
        fail "status should be 2, got $status; stderr: $(cat "$work/err")"
    elif [ "$first_line" != "Error: $message" ] || [ "$(tail -c 1 "$work/err" | od -An -c | tr -d ' ')" != '\n' ]; then
        fail "stderr should be \"Error: $message\" and a newline, got: $(od -c "$work/err" | head -5)"
    elif [ "$lines" -gt $allowed_lines ]; then
        fail "stderr has $lines lines, expected at most $allowed_lines: $(cat "$work/err")"
    elif [ -s "$work/out" ]; then
        fail "stdout should be empty, got: $(cat "$work/out")"
    else
        pass "the \"Error\" window, then status 2, stderr \"Error: $message\""
    fi

    # No frame: the frame routine is never entered before the process ends.
    if ! command -v gdb >/dev/null; then
        echo "skip $case_name, no frame: gdb is not installed"
        return
    fi
    if [ ${#emulator[@]} != 0 ]; then
        echo "skip $case_name, no frame: gdb cannot follow the program inside its emulator"
        return
    fi
    # LeakSanitizer cannot work under ptrace.
    start_gdb() {
        (cd "$dir" && ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 timeout 120 "${as_user[@]}" gdb -nx -batch -ex 'break display' -ex run -ex 'info breakpoints' \
            --args "$run" >"$work/gdb" 2>&1)
    }
    run_dismissing Return start_gdb
    if grep -q 'ptrace: Operation not permitted' "$work/gdb"; then
        echo "skip $case_name, no frame: gdb may not trace processes here"
    elif ! grep -q 'in display()' "$work/gdb"; then
        fail "gdb could not set a breakpoint on display(): $(tail -n 5 "$work/gdb")"
    elif grep -q 'already hit' "$work/gdb" || ! grep -q 'exited with code 02' "$work/gdb"; then
        fail "a frame was drawn, or the program did not end with 2, before the failure: $(tail -n 5 "$work/gdb")"
    else
        pass "ends before the first frame"
    fi
}

# The failure window for a missing picture: named exactly "Error", it stays
# until dismissed (a key it does not take leaves it), and each way of
# dismissing it ends the program with status 2 and the message on stderr.
check_error_box() {
    local dir="$work/box" how pid
    rm -rf "$dir"
    mkdir "$dir"
    for how in Return Escape click close; do
        case_name="\"Error\" window dismissed by $how"
        (cd "$dir" && exec timeout $((40 * slower)) "${emulator[@]}" "$program" 2>"$work/err") &
        pid=$!
        wid=$(find_error_box $((20 * slower)))
        if [ -z "$wid" ]; then
            fail "no window named \"Error\" within $((20 * slower)) s; stderr: $(cat "$work/err")"
            kill "$pid" 2>/dev/null
            continue
        fi
        if [ "$how" = Return ]; then   # once is enough: other keys leave it
            sleep 0.5
            key x space
            sleep 1
            kill -0 "$pid" 2>/dev/null || fail "the keys x and space dismissed the box"
        fi
        dismiss_error_box "$how" $((20 * slower))
        wait_for_exit "$pid" $((10 * slower))
        if [ "$status" != 2 ]; then
            fail "status should be 2, got $status"
        elif [ "$(head -n 1 "$work/err")" != "Error: Failed to open DIB file CornerPlon.bmp." ]; then
            fail "stderr should start with the reader's message: $(cat "$work/err")"
        else
            pass "status 2, the message on stderr too"
        fi
    done
}

# Starts the program in directory $1 with the arguments after it and shoots
# its start-up picture into $work/$2.xwd; 1 if no window or no still picture.
shoot_start_picture() {
    local dir=$1 name=$2 pid
    shift 2
    (cd "$dir" && exec "$program" "$@") 2>"$work/$name.err" &
    pid=$!
    wid=$(find_window 10 --name '^\(not yet\) Dancing Plon - v1\.0$')
    local shot_taken=1
    if [ -n "$wid" ] && wait_for_start_picture "$name"; then shot_taken=0; fi
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return $shot_taken
}

check_picture_option() {
    local skin_dir own="$work/own pictures" named="$work/named"
    skin_dir=$(dirname "$program")   # the build puts CornerPlon.bmp beside the program
    mkdir -p "$own" "$named"
    # The skin in other colours, every pixel changed: a picture of the user's own.
    convert "$skin_dir/CornerPlon.bmp" -negate -type TrueColor "BMP3:$own/mine.bmp" &&
        cp "$own/mine.bmp" "$named/CornerPlon.bmp" || { fail "could not make the fixture picture"; return; }

    case_name="--picture FILE"
    # Started beside the shipped CornerPlon.bmp, so only FILE can give the other colours.
    if ! shoot_start_picture "$skin_dir" option --picture "$own/mine.bmp" ||
       ! shoot_start_picture "$named" named ||
       ! shoot_start_picture "$skin_dir" shipped; then
        fail "a start-up picture did not stand still within 20 s; stderr: $(cat "$work"/{option,named,shipped}.err)"
    elif ! same_shots option named; then
        fail "--picture mine.bmp does not show what mine.bmp as CornerPlon.bmp shows"
    elif same_shots option shipped; then
        fail "--picture mine.bmp shows the shipped CornerPlon.bmp"
    else
        pass "the figure wears FILE, exactly as if it were CornerPlon.bmp"
    fi
    case_name="--picture=FILE, relative to the working directory"
    if ! shoot_start_picture "$own" relative --picture=mine.bmp; then
        fail "no still start-up picture; stderr: $(cat "$work/relative.err")"
    elif ! same_shots relative named; then
        fail "--picture=mine.bmp does not show mine.bmp"
    else
        pass "the same picture"
    fi

    # 2 x 2, 24 bits: the headers promise 16 bytes of rows, the file holds 5.
    printf 'BM;\0\0\0\0\0\0\0\066\0\0\0(\0\0\0\002\0\0\0\002\0\0\0\001\0\030\0\0\0\0\0\020\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\377\0\0\377\0' >"$own/cut short.bmp"
    local row label file message
    # case | FILE | the reader's message on stderr and in the box
    for row in "missing FILE|$own/not there.bmp|Failed to open DIB file $own/not there.bmp." \
               "refused FILE, beside a good CornerPlon.bmp|$own/cut short.bmp|Image file conversion error."; do
        IFS='|' read -r label file message <<<"$row"
        case_name="--picture, $label"
        start_case() { (cd "$skin_dir" && exec timeout 40 "$program" --picture "$file" >"$work/out" 2>"$work/err"); }
        run_dismissing Return start_case
        expect_box_and_status_2 $? "$work/err" "$(head -n 1 "$work/err")" "Error: $message"
    done
}

case "$mode" in
picture-option)
    check_picture_option
    ;;
error-box)
    check_error_box
    ;;
keys)
    check_keys
    ;;
load-failures)
    for row in "${load_failures[@]}"; do
        IFS='|' read -r case_name prepare message <<<"$row"
        check_load_failure "$prepare" "$message"
    done
    ;;
*)
    echo "unknown mode $mode: keys, load-failures, error-box or picture-option" >&2
    exit 64
    ;;
esac

[ $failures = 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
