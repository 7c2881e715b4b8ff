#!/usr/bin/env bash
# How often the built program draws, on the private X server (no vsync there)
# that tools/with-xvfb gives this script, walking all the while: at most 60
# frames a second by default and at most N with --frame-rate N (counted in
# every one-second span, with room for an overdue frame drawn at once after a
# swap the busy server held up), more with --frame-rate 0 than the default
# allows, and none while the window is unmapped, until it is mapped again.
# Swaps are timed by the preloaded frame counter, so the program runs
# unmodified. Upper bounds only, as a loaded machine only draws fewer frames;
# the one lower bound, for --frame-rate 0, is tried again when it is not met.
#   usage: tools/with-xvfb tests/binary/frame_rate.sh PROGRAM FRAME_COUNTER
set -u
program=${1:?usage: $0 PROGRAM FRAME_COUNTER}
counter=${2:?usage: $0 PROGRAM FRAME_COUNTER}
[ -x "$program" ] || { echo "no program at $program" >&2; exit 1; }
[ -r "$counter" ] || { echo "no frame counter at $counter" >&2; exit 1; }
[ -n "${DISPLAY:-}" ] || { echo "DISPLAY is not set: run me under tools/with-xvfb" >&2; exit 1; }
. "$(dirname "$0")/../../tools/find_window.sh"

span=3   # seconds counted
work=$(mktemp -d "${TMPDIR:-/tmp}/frame-rate-test.XXXXXX")
pid=""
cleanup() {
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; fi
    rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() { echo "FAIL $*" >&2; failures=$((failures + 1)); }

nowNs() { date +%s%N; }

# start ARGS...: the program, walking, with every swap's time in $work/swaps.
start() {
    rm -f "$work/swaps"
    (cd "$(dirname "$program")" && LD_PRELOAD="$counter" PLON_FRAME_COUNTER_SWAPS_FILE="$work/swaps" \
        exec "$program" "$@") 2>"$work/stderr" &
    pid=$!
    wid=$(find_window 20 --pid "$pid" --name 'Dancing Plon')
    [ -n "$wid" ] || { echo "no window within 20 s; stderr: $(cat "$work/stderr")" >&2; exit 1; }
    xdotool key --window "$wid" w 2>/dev/null   # (xdotool warns of the focus on a server with no window manager)
}

stop() { kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; pid=""; }

# frames FROM TO: swaps from FROM to TO (ns since the epoch).
frames() { awk -v a="$1" -v b="$2" '$1 >= a && $1 < b { n++ } END { print n + 0 }' "$work/swaps"; }

# mostInASecond FROM TO: the most swaps in any one second from FROM to TO.
mostInASecond() {
    awk -v a="$1" -v b="$2" '$1 >= a && $1 < b { t[n++] = $1 }
        END { most = 0; j = 0
              for (i = 0; i < n; i++) { while (j < n && t[j] < t[i] + 1e9) j++; if (j - i > most) most = j - i }
              print most }' "$work/swaps"
}

# measure ARGS...: sets total and most over $span seconds of walking.
measure() {
    start "$@"
    sleep 1   # past the start and the first key
    local from; from=$(nowNs)
    sleep "$span"
    local to; to=$(nowNs)
    total=$(frames "$from" "$to")
    most=$(mostInASecond "$from" "$to")
    stop
}

# arguments | at most this many frames in any one second
for row in " | 62" "--frame-rate 20 | 22" "--frame-rate=20 | 22"; do
    IFS='|' read -r arguments limit <<<"$row"
    read -ra args <<<"$arguments"
    arguments="${args[*]}" limit=${limit// /}
    label="${arguments:-(no options)}"
    measure "${args[@]}"
    if [ "$most" -gt "$limit" ]; then
        fail "$label: $most frames in one second (at most $limit), $total in $span s"
    else
        echo "ok   $label: at most $most frames in one second ($limit allowed), $total in $span s"
    fi
    [ -z "$arguments" ] && defaultTotal=$total
done

# No limit: more frames in some one second than the default ever draws. A
# machine loaded by other work may not draw that many for a while: up to
# three tries.
unlimited=""
for _ in 1 2 3; do
    measure --frame-rate 0
    unlimited="$unlimited $most"
    [ "$most" -gt 62 ] && break
done
if [ "$most" -gt 62 ]; then
    echo "ok   --frame-rate 0: $most frames in one second, more than the 62 the default allows ($total in $span s; $defaultTotal by default)"
else
    fail "--frame-rate 0: at most$unlimited frames in one second in three tries, never more than the 62 the default allows"
fi

# Hidden: no frames from half a second after the window is unmapped; frames
# again once it is mapped. Both with the timer and with frames back to back.
for arguments in "" "--frame-rate 0"; do
    label="${arguments:-(no options)}"
    read -ra args <<<"$arguments"
    start "${args[@]}"
    sleep 1
    xdotool windowunmap --sync "$wid"
    sleep 0.5
    from=$(nowNs); sleep 1; to=$(nowNs)
    hidden=$(frames "$from" "$to")
    xdotool windowmap --sync "$wid"
    sleep 1
    shownAgain=$(frames "$to" "$(nowNs)")
    stop
    if [ "$hidden" -ne 0 ] || [ "$shownAgain" -eq 0 ]; then
        fail "$label: $hidden frames in 1 s while unmapped (none allowed), $shownAgain in the second after it was mapped (some needed)"
    else
        echo "ok   $label: no frames while unmapped, $shownAgain in the second after it was mapped again"
    fi
done

[ $failures = 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
