#!/usr/bin/env bash
# End-to-end frame rate on a private X server with Mesa's llvmpipe: the real
# program as fast as it can draw (--frame-rate 0) and at its default rate
# (walking), bench-replay (the same GL calls from recorded arrays) and
# bench-empty-loop (clear and swap), run in turn for several rounds; frames are
# counted by the preloaded frame counter, so the program runs unmodified.
#   bench/frame-rate.sh [BUILD_DIR [ROUNDS [SECONDS]]]      (defaults: build 5 5)
# Prints medians of frames per second, of CPU use (per cent of one core, all
# the process's threads) and of the time to the first frame, the ratios
# program/replay and program/empty, and instructions per frame under callgrind
# (CALLGRIND_FRAMES=N frames after CALLGRIND_WARMUP=W; 0 skips it). A program
# without --frame-rate (an older build) has only its one rate: "program".
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)

if [ "${FRAME_RATE_ON_PRIVATE_DISPLAY:-}" != 1 ]; then
    FRAME_RATE_ON_PRIVATE_DISPLAY=1 exec "$root/tools/with-xvfb" "$0" "$@"
fi

build=$(realpath -m "${1:-$root/build}")
rounds=${2:-5}
seconds=${3:-5}
warmup=1                                  # seconds after the first frame before counting
cgFrames=${CALLGRIND_FRAMES:-100}
cgWarmup=${CALLGRIND_WARMUP:-20}

fail() { echo "frame-rate: $*" >&2; exit 1; }
lib=$build/lib/libplon_frame_counter.so
declare -A binary=([program]=$build/bin/dancing-plon [default]=$build/bin/dancing-plon
                   [replay]=$build/bin/bench-replay [empty]=$build/bin/bench-empty-loop)
for name in program replay empty; do
    [ -x "${binary[$name]}" ] || fail "${binary[$name]} not built (cmake --build $build)"
done
# The program as fast as it draws, as the replay and the empty loop do; and
# at its default rate, walking.
declare -A arguments=([program]="--frame-rate 0" [default]="" [replay]="" [empty]="")
names=(program default replay empty)
if ! "${binary[program]}" --help | grep -q -- --frame-rate; then
    arguments[program]=""
    names=(program replay empty)
fi
[ -r "$lib" ] || fail "$lib not built (target plon_frame_counter)"

work=$(mktemp -d "${TMPDIR:-/tmp}/frame-rate.XXXXXX")
pid=""
cleanup() {
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; fi
    rm -rf "$work"
}
trap cleanup EXIT

rundir=$build/bin
[ -r "$rundir/CornerPlon.bmp" ] || fail "no CornerPlon.bmp in $rundir (it is made by the build)"
export LIBGL_ALWAYS_SOFTWARE=1

counts=$work/counts
count() { awk -v k="$1" '$1 == k { print $2 }' "$counts" 2>/dev/null; }

# start NAME [command prefix...]: launches one of them with the counter.
start() {
    local name=$1; shift
    rm -f "$counts"
    local t0; t0=$(date +%s%N)
    # shellcheck disable=SC2086 # the arguments are words
    (cd "$rundir" && LD_PRELOAD="$lib" PLON_FRAME_COUNTER_FILE="$counts" PLON_FRAME_COUNTER_T0_NS=$t0 \
        exec "$@" "${binary[$name]}" ${arguments[$name]}) 2>"$work/stderr.$name" &
    pid=$!
}

# CPU time the process has used, all its threads, in clock ticks.
cpuTicks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }

stop() { kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; pid=""; }

waitForFirstFrame() {
    for _ in $(seq 300); do
        [ -n "$(count first_frame_ns)" ] && return 0
        kill -0 "$pid" 2>/dev/null || fail "$1 ended before its first frame: $(cat "$work/stderr.$1")"
        sleep 0.1
    done
    fail "$1 drew no frame within 30 s"
}

# One timed run: frames per second over $seconds, from the counter's own
# timestamps, the CPU used meanwhile, and the time from launch to the end of
# the first swap. The program walks (w), so every frame has a new pose.
runOnce() {
    local name=$1 f1 t1 f2 t2 c1 c2 w1 w2
    start "$name"
    waitForFirstFrame "$name"
    if [ "$name" = program ] || [ "$name" = default ]; then
        xdotool search --pid "$pid" --name 'Dancing Plon' key w 2>/dev/null
    fi
    sleep "$warmup"
    f1=$(count frames); t1=$(count now_ns); c1=$(cpuTicks); w1=$(date +%s%N)
    sleep "$seconds"
    f2=$(count frames); t2=$(count now_ns); c2=$(cpuTicks); w2=$(date +%s%N)
    echo "$name $(awk -v f="$((f2 - f1))" -v t="$((t2 - t1))" 'BEGIN { printf "%.1f", f * 1e9 / t }') \
$(awk -v n="$(count first_frame_ns)" 'BEGIN { printf "%.1f", n / 1e6 }') \
$(awk -v c="$((c2 - c1))" -v hz="$(getconf CLK_TCK)" -v w="$((w2 - w1))" 'BEGIN { printf "%.1f", c / hz * 1e11 / w }')" >>"$work/runs"
    stop
}

median() {   # median of column $2 for name $1
    awk -v n="$1" -v c="$2" '$1 == n { print $c }' "$work/runs" | sort -g |
        awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }

if [ "$rounds" -gt 0 ]; then
echo "frame-rate: $rounds rounds of $seconds s each, after ${warmup} s of warm-up; llvmpipe under Xvfb; $(nproc) cores"
echo "program: ${arguments[program]:-(no options)}; default: (no options)"
for ((r = 0; r < rounds; r++)); do
    for ((k = 0; k < ${#names[@]}; k++)); do runOnce "${names[(r + k) % ${#names[@]}]}"; done
done
echo
printf "%-8s %10s %8s %18s   %s\n" "" "frames/s" "CPU %" "first frame (ms)" "each round (frames/s; CPU %; ms)"
for name in "${names[@]}"; do
    printf "%-8s %10s %8s %18s   %s\n" "$name" "$(median "$name" 2)" "$(median "$name" 4)" "$(median "$name" 3)" \
        "$(awk -v n="$name" '$1 == n { printf "%s; %s; %s  ", $2, $4, $3 }' "$work/runs")"
done
fpsP=$(median program 2); fpsR=$(median replay 2); fpsE=$(median empty 2)
ttfP=$(median program 3); ttfR=$(median replay 3); ttfE=$(median empty 3)
echo
echo "frames/s program/replay $(ratio "$fpsP" "$fpsR"), program/empty $(ratio "$fpsP" "$fpsE")"
echo "first frame program/empty $(ratio "$ttfP" "$ttfE")   (target <= 1.1); program/replay $(ratio "$ttfP" "$ttfR")"
fi

[ "$cgFrames" -gt 0 ] || exit 0
command -v valgrind >/dev/null || { echo "callgrind: valgrind is not installed; skipped"; exit 0; }

# Callgrind: costs zeroed after frame W and dumped after frame W+N by the frame
# counter, so start-up and exit are left out. One rasteriser thread keeps the
# count the same from run to run.
echo
echo "callgrind: instructions per frame over frames $((cgWarmup + 1))-$((cgWarmup + cgFrames)) (LP_NUM_THREADS=0)"
declare -A perFrame
for name in program replay empty; do
    rm -f "$work"/callgrind.*
    start "$name" env LP_NUM_THREADS=0 PLON_FRAME_COUNTER_ZERO_AT="$cgWarmup" \
        PLON_FRAME_COUNTER_EXIT_AFTER="$((cgWarmup + cgFrames))" \
        valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.%p" --log-file="$work/callgrind-log.$name"
    wait "$pid"; status=$?; pid=""
    dump=$(ls "$work"/callgrind.*.1 2>/dev/null | head -1)
    [ "$status" = 0 ] && [ -n "$dump" ] || fail "callgrind run of $name failed (status $status): $(tail -3 "$work/callgrind-log.$name")"
    total=$(awk '/^(summary|totals):/ { print $2; exit }' "$dump")
    perFrame[$name]=$((total / cgFrames))
    # Own instructions by object file. Names are given once, on an ob= or cob=
    # line; a calls= line is followed by the callee's inclusive cost, which is
    # not the caller's own.
    byObject=$(awk '
        /^c?ob=/ { id = $1; sub(/^c?ob=/, "", id); name = $0; sub(/^c?ob=\([0-9]+\) ?/, "", name)
                   if (name != "") names[id] = name
                   if ($0 ~ /^ob=/) ob = id
                   next }
        /^calls=/ { skip = 1; next }
        /^[0-9+*-]/ { if (skip) { skip = 0; next } self[ob] += $NF; next }
        END { for (o in self) { n = names[o]; sub(/.*\//, "", n); if (n == "???") n = "JIT-code"; printf "%s %d\n", n, self[o] } }
    ' "$dump" | sort -k2,2nr | head -5 |
        awk -v f="$cgFrames" '{ printf "%s %d, ", $1, $2 / f }')
    printf "  %-8s %12d   by object: %s\n" "$name" "${perFrame[$name]}" "${byObject%, }"
    [ "$name" = program ] && cp "$dump" "$work/program.callgrind"
done
echo "instructions per frame program/replay $(ratio "${perFrame[program]}" "${perFrame[replay]}")   (target <= 1.05)"
if [ -n "${CALLGRIND_KEEP:-}" ]; then
    cp "$work/program.callgrind" "$CALLGRIND_KEEP" && echo "program's callgrind dump kept in $CALLGRIND_KEEP (callgrind_annotate it)"
fi
