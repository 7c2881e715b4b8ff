# shellcheck shell=bash   # sourced by bash scripts: no shebang of its own
# Sourced by the tests that start the program and wait for it to end.
# wait_for_exit PID SECONDS: waits up to SECONDS for the shell's child PID;
# sets status to its exit status, or to "running" (and kills it) if it is
# still there.
wait_for_exit() {
    local pid=$1 seconds=$2 tenths=0
    while kill -0 "$pid" 2>/dev/null && [ $tenths -lt $((seconds * 10)) ]; do
        sleep 0.1
        tenths=$((tenths + 1))
    done
    # shellcheck disable=SC2034   # status: the sourcing test's answer
    if kill -0 "$pid" 2>/dev/null; then
        kill "$pid"
        wait "$pid" 2>/dev/null
        status=running
    else
        wait "$pid"
        status=$?
    fi
}
