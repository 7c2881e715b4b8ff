# shellcheck shell=bash   # sourced by bash scripts: no shebang of its own
# Sourced by the scripts that wait for one of the program's windows on an X
# display (run.sh and the tests).

# find_window SECONDS SEARCH-ARGS...: prints the id of the first window that
# `xdotool search` finds with SEARCH-ARGS (--name PATTERN, --pid PID), waiting
# up to SECONDS; prints nothing and returns 1 if none appears. xdotool walks
# the whole window tree and gives up with an X error (BadWindow) when a window
# is destroyed under it, as the program's own window is when the "Error" box
# takes its place, or one of Wine's helper windows: it is asked again until
# the time is over.
find_window() {
    local end=$((SECONDS + $1)) left wid
    shift
    while left=$((end - SECONDS)); [ "$left" -gt 0 ]; do
        wid=$(timeout "$left" xdotool search --sync "$@" 2>/dev/null | head -n 1)
        if [ -n "$wid" ]; then
            echo "$wid"
            return 0
        fi
        sleep 0.1
    done
    return 1
}
