#!/usr/bin/env bash
# Soak run: the real program on a private X server for DURATION seconds under a
# storm of random keys (its own, held arrows, ignored ones) and window resizes
# down to 1 x 1, with the frame counter preloaded to count frames and GL errors.
#   tests/soak/soak.sh DURATION_SECONDS BINARY [FRAME_COUNTER_LIB]
# Passes if it still draws at the end, no GL error was raised, its resident
# memory at the end is within 1 MiB of the figure after the first 5 seconds,
# and Escape still ends it with status 1. SOAK_SEED=N repeats a storm.
#
# The program runs with glibc's mmap threshold fixed at 128 KiB. Left dynamic,
# glibc raises it after the first big framebuffer is freed and from then on
# keeps freed framebuffers of a resized window resident: the resident size then
# depends on the window sizes of the last few seconds (swings of 8 MiB here)
# rather than on what the process holds. Fixed, every big block goes back to
# the system when freed and a leak shows as growth.
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

if [ "${SOAK_ON_PRIVATE_DISPLAY:-}" != 1 ]; then
    [ $# -ge 2 ] || { echo "usage: $0 DURATION_SECONDS BINARY [FRAME_COUNTER_LIB]" >&2; exit 64; }
    SOAK_ON_PRIVATE_DISPLAY=1 exec "$root/tools/with-xvfb" -s 1600x1200x24 "$0" "$@"
fi

duration=$1
binary=$(realpath "$2")
lib=$(realpath -m "${3:-$(dirname "$binary")/../lib/libplon_frame_counter.so}")
baselineAfter=5          # seconds of storm before the memory baseline
rssLimitKb=1024
restSize="620 320"       # the window size at which memory is compared

fail() { echo "soak: FAIL: $*" >&2; exit 1; }
[ -x "$binary" ] || fail "program $binary is not an executable"
[ -r "$lib" ] || fail "frame counter $lib not found (build target plon_frame_counter)"
[ "$duration" -ge $((baselineAfter + 5)) ] 2>/dev/null || fail "duration '$duration' must be at least $((baselineAfter + 5)) seconds"
command -v xdotool >/dev/null || fail "xdotool is not installed"

work=$(mktemp -d "${TMPDIR:-/tmp}/soak.XXXXXX")
pid=""
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; fi
    rm -rf "$work"
}
trap cleanup EXIT

# The program reads CornerPlon.bmp from its working directory.
rundir=$(dirname "$binary")
# The build paints the picture beside the program.
[ -r "$rundir/CornerPlon.bmp" ] || fail "no CornerPlon.bmp beside $binary (the build puts it there)"

counts=$work/counts
count() { awk -v k="$1" '$1 == k { print $2 }' "$counts" 2>/dev/null; }
frames() { local f; f=$(count frames); echo "${f:-0}"; }
rssKb() { awk '$1 == "VmRSS:" { print $2 }' "/proc/$pid/status" 2>/dev/null; }
alive() { kill -0 "$pid" 2>/dev/null; }

seed=${SOAK_SEED:-$(( $(date +%s) % 32768 ))}
RANDOM=$seed
echo "soak: $duration s, seed $seed, program $binary"

(cd "$rundir" && GLIBC_TUNABLES=glibc.malloc.mmap_threshold=131072 \
    LD_PRELOAD="$lib" PLON_FRAME_COUNTER_FILE="$counts" exec "$binary") 2>"$work/stderr" &
pid=$!
start=$SECONDS

wid=""
for _ in $(seq 100); do
    wid=$(xdotool search --name 'Dancing Plon' 2>/dev/null | head -1)
    [ -n "$wid" ] && [ "$(frames)" -gt 0 ] && break
    alive || fail "program ended before its first frame: $(cat "$work/stderr")"
    sleep 0.2
done
[ -n "$wid" ] || fail "no window titled 'Dancing Plon' within 20 s"
[ "$(frames)" -gt 0 ] || fail "window but no frame within 20 s"

# Real key events (XTEST) go to the focused window, and the server repeats held
# keys as a keyboard would; --window sends synthetic events straight to it.
focus() { xdotool windowfocus --sync "$wid" 2>/dev/null; }
focus

# The lists pick draws from, by name.
# shellcheck disable=SC2034   # read through pick's nameref, which shellcheck cannot follow
{
    programKeys=(w L R p Up Down Left Right)
    ignoredKeys=(l r P W x space Return Tab BackSpace F1 Home Page_Up ctrl+w shift+Up)
    arrows=(Up Down Left Right)
    sizes=("1 1" "1 320" "620 1" "2 2" "620 320" "1280 1000" "320 620" "1600 1200" "37 5")
}
keyActions=0 resizes=0 holds=0 maxStall=0
lastFrames=$(frames) lastProgress=$SECONDS

pick() { local -n list=$1; echo "${list[RANDOM % ${#list[@]}]}"; }

randomKeys() {
    local n=$((1 + RANDOM % 8)) keys=() i
    for ((i = 0; i < n; i++)); do
        if ((RANDOM % 3)); then keys+=("$(pick programKeys)"); else keys+=("$(pick ignoredKeys)"); fi
    done
    echo "${keys[@]}"
}

resize() {
    local size
    if ((RANDOM % 4 == 0)); then size="$((1 + RANDOM % 1600)) $((1 + RANDOM % 1200))"; else size=$(pick sizes); fi
    # shellcheck disable=SC2086
    xdotool windowsize "$wid" $size 2>/dev/null
    resizes=$((resizes + 1))
}

stormAction() {
    # shellcheck disable=SC2046   # $(randomKeys) is split into words on purpose
    case $((RANDOM % 10)) in
    0 | 1 | 2) # $(randomKeys) is split into words on purpose
        xdotool key --delay $((RANDOM % 20)) $(randomKeys) 2>/dev/null; keyActions=$((keyActions + 1)) ;;
    3)  xdotool key --window "$wid" --delay $((RANDOM % 10)) $(randomKeys) 2>/dev/null; keyActions=$((keyActions + 1)) ;;
    4)  # wireframe flipped many times between two frames or across a few
        local n=$((2 + RANDOM % 30)) ps=() i
        for ((i = 0; i < n; i++)); do ps+=(p); done
        xdotool key --delay $((RANDOM % 3)) "${ps[@]}" 2>/dev/null; keyActions=$((keyActions + 1)) ;;
    5)  # walk and arm keys in every state: quick pairs stop what just started
        xdotool key --delay $((RANDOM % 40)) "$(pick programKeys)" w L R L w R 2>/dev/null; keyActions=$((keyActions + 1)) ;;
    6)  # held arrow, long enough for the server's key repeat
        local a; a=$(pick arrows)
        xdotool keydown "$a" 2>/dev/null; sleep "0.$((7 + RANDOM % 3))"; xdotool keyup "$a" 2>/dev/null
        holds=$((holds + 1)) ;;
    7)  # two arrows held at once, and a synthetic auto-repeat
        local a b; a=$(pick arrows); b=$(pick arrows)
        xdotool keydown "$a" keydown "$b" 2>/dev/null; sleep 0.8; xdotool keyup "$b" keyup "$a" 2>/dev/null
        xdotool keydown --window "$wid" "$a" "$a" "$a" "$a" keyup --window "$wid" "$a" 2>/dev/null
        holds=$((holds + 1)) ;;
    8)  resize ;;
    9)  # a burst of resizes, keys between them
        resize; resize; xdotool key "$(pick programKeys)" 2>/dev/null; resize; resize ;;
    esac
}

watchProgress() {
    local now f
    f=$(frames); now=$SECONDS
    if [ "$f" -gt "$lastFrames" ]; then
        lastFrames=$f; lastProgress=$now
    elif ((now - lastProgress > maxStall)); then
        maxStall=$((now - lastProgress))
    fi
}

storm() {   # until $1 seconds after the start
    while ((SECONDS - start < $1)); do
        alive || fail "program ended during the storm (status $(wait "$pid"; echo $?)): $(cat "$work/stderr")"
        ((RANDOM % 16 == 0)) && focus
        stormAction
        watchProgress
    done
}

# Back to the starting size with nothing held, so the memory figures compare
# like with like, then let it draw for a second.
settle() {
    xdotool keyup Up keyup Down keyup Left keyup Right 2>/dev/null
    # shellcheck disable=SC2086
    xdotool windowsize "$wid" $restSize 2>/dev/null
    sleep 1
}

# Big and tiny windows early, so the baseline already holds the largest buffers.
xdotool windowsize "$wid" 1600 1200 2>/dev/null; sleep 0.3
xdotool windowsize "$wid" 1 1 2>/dev/null; sleep 0.3
storm "$baselineAfter"
settle
alive || fail "program ended during the storm"
rssBase=$(rssKb)
framesBase=$(frames)
echo "soak: after ${baselineAfter} s: $framesBase frames, VmRSS $rssBase kB"

storm "$duration"
settle
alive || fail "program ended during the storm"
rssEnd=$(rssKb)
hwm=$(awk '$1 == "VmHWM:" { print $2 }' "/proc/$pid/status")
f1=$(frames); sleep 2; f2=$(frames)
elapsed=$((SECONDS - start))

focus
xdotool key Escape 2>/dev/null
status=""
for _ in $(seq 50); do alive || break; sleep 0.2; done
if alive; then
    fail "Escape did not end the program within 10 s"
fi
wait "$pid"; status=$?
pid=""
glErrors=$(count gl_errors); firstError=$(count first_gl_error); total=$(frames)

echo "soak: storm: $keyActions key bursts, $holds held-arrow rounds, $resizes resizes; longest stretch without a new frame ${maxStall} s"
echo "soak: frames $total in ${elapsed} s ($((total / elapsed)) per second); GL errors ${glErrors:-?} (first ${firstError:-none})"
echo "soak: VmRSS after ${baselineAfter} s $rssBase kB, at the end $rssEnd kB ($((rssEnd - rssBase)) kB; limit +-$rssLimitKb kB); peak $hwm kB"
echo "soak: last 2 s: $((f2 - f1)) new frames"
echo "soak: Escape -> exit status $status"

ok=1
[ "$f2" -gt "$f1" ] || { echo "soak: FAIL: no new frame in the last 2 s (stuck at $f1)" >&2; ok=0; }
[ "${glErrors:-x}" = 0 ] || { echo "soak: FAIL: $glErrors GL errors, the first $firstError" >&2; ok=0; }
diff=$((rssEnd - rssBase)); diff=${diff#-}
[ "$diff" -le "$rssLimitKb" ] || { echo "soak: FAIL: resident memory moved by $diff kB (limit $rssLimitKb)" >&2; ok=0; }
[ "$status" = 1 ] || { echo "soak: FAIL: Escape ended it with status $status, not 1" >&2; ok=0; }
if [ -s "$work/stderr" ]; then echo "soak: the program wrote to stderr:"; sed 's/^/    /' "$work/stderr"; fi
[ $ok = 1 ] || exit 1
echo "soak: PASS"
