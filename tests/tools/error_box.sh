# shellcheck shell=bash   # sourced by bash scripts: no shebang of its own
# Sourced by the tests that make the program fail where it has a display: the
# failure is shown in a window captioned "Error" that waits for its user.
# Needs DISPLAY and PLON_CLOSE_WINDOW (the path of plon_close_window).

. "$(dirname "${BASH_SOURCE[0]}")/../../tools/find_window.sh"

# find_error_box SECONDS: prints the id of the window named exactly "Error",
# waiting up to SECONDS for it; prints nothing if none appears.
find_error_box() { find_window "$1" --name '^Error$'; }

# dismiss_error_box HOW [SECONDS]: waits up to SECONDS (20) for a window
# named exactly "Error" and dismisses it as a user would. HOW: a key for
# xdotool (Return, Escape), "click" (the OK button, at the middle of the
# bottom row) or "close" (the window's close button: WM_DELETE_WINDOW). Tries
# again while the window is still there, until SECONDS have passed: a box is
# named before it is shown, and a program slowed down (gdb, sanitizers, a
# loaded machine) may take seconds more to take keys. Returns 1 if no box
# appeared.
dismiss_error_box() {
    local how=$1 seconds=${2:-20} wid end geometry width height
    end=$((SECONDS + seconds))
    wid=$(find_error_box "$seconds")
    [ -n "$wid" ] || return 1
    [ -z "${error_box_seen:-}" ] || : >"$error_box_seen"
    while [ $SECONDS -lt $end ]; do
        sleep 0.3
        xdotool getwindowname "$wid" >/dev/null 2>&1 || return 0   # gone: dismissed
        case $how in
        close) "$PLON_CLOSE_WINDOW" "$wid" 2>/dev/null ;;
        click)
            geometry=$(xdotool getwindowgeometry --shell "$wid" 2>/dev/null) || return 0
            width=$(sed -n 's/^WIDTH=//p' <<<"$geometry")
            height=$(sed -n 's/^HEIGHT=//p' <<<"$geometry")
            xdotool mousemove --window "$wid" $((width / 2)) $((height - 29)) click 1 2>/dev/null ;;
        *) xdotool key --window "$wid" "$how" 2>/dev/null ;;
        esac
        sleep 0.2
    done
    return 0
}

# Runs a command that is expected to fail with the box shown, dismissing the
# box by HOW; sets box_shown to yes or no and returns the command's status.
#   run_dismissing HOW command [args...]
run_dismissing() {
    local how=$1 dismisser status
    shift
    error_box_seen=$(mktemp "${TMPDIR:-/tmp}/error-box.XXXXXX")
    rm -f "$error_box_seen"
    dismiss_error_box "$how" 120 &   # as long as any command here may take; stopped when it ends
    dismisser=$!
    "$@"
    status=$?
    kill "$dismisser" 2>/dev/null
    wait "$dismisser" 2>/dev/null
    # shellcheck disable=SC2034   # box_shown: the sourcing test's answer
    if [ -e "$error_box_seen" ]; then box_shown=yes; else box_shown=no; fi
    rm -f "$error_box_seen"
    error_box_seen=
    return $status
}

# After run_dismissing: fails (the sourcing test's fail) unless the box was
# shown, the status was 2 and SAID (what of standard error the case holds to)
# is EXPECTED; passes otherwise. STDERR_FILE is quoted when it fails.
#   expect_box_and_status_2 STATUS STDERR_FILE SAID EXPECTED
expect_box_and_status_2() {
    local status=$1 stderr_file=$2 said=$3 expected=$4
    if [ "$box_shown" != yes ]; then
        fail "no window captioned \"Error\" appeared; status $status, stderr: $(cat "$stderr_file")"
    elif [ "$status" != 2 ]; then
        fail "status should be 2, got $status; stderr: $(cat "$stderr_file")"
    elif [ "$said" != "$expected" ]; then
        fail "stderr should say \"$expected\", got: $(cat "$stderr_file")"
    else
        pass "the \"Error\" window, then status 2, stderr \"$(tail -n 1 <<<"$expected")\""
    fi
}
