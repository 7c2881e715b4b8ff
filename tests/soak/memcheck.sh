#!/usr/bin/env bash
# The real program under valgrind memcheck on a private X server for FRAMES
# frames (counted by the preloaded frame counter), then Escape.
#   tests/soak/memcheck.sh BINARY [FRAMES [FRAME_COUNTER_LIB]]
# Fails on any invalid access, on any other memcheck error with our code on its
# stack, and on a definitely lost block with our code on its stack (frames in
# app/, figure/, anim/, texture/). The driver's and GLX's own blocks are
# suppressed by driver.supp. The log is kept if MEMCHECK_LOG names a file.
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

if [ "${MEMCHECK_ON_PRIVATE_DISPLAY:-}" != 1 ]; then
    [ $# -ge 1 ] || { echo "usage: $0 BINARY [FRAMES [FRAME_COUNTER_LIB]]" >&2; exit 64; }
    MEMCHECK_ON_PRIVATE_DISPLAY=1 exec "$root/tools/with-xvfb" "$0" "$@"
fi

binary=$(realpath "$1")
wanted=${2:-300}
lib=$(realpath -m "${3:-$(dirname "$binary")/../lib/libplon_frame_counter.so}")
startLimit=180   # seconds to the first frame: valgrind translates Mesa and LLVM first

fail() { echo "memcheck: FAIL: $*" >&2; exit 1; }
[ -x "$binary" ] || fail "program $binary is not an executable"
[ -r "$lib" ] || fail "frame counter $lib not found (build target plon_frame_counter)"
command -v valgrind >/dev/null || fail "valgrind is not installed"

work=$(mktemp -d "${TMPDIR:-/tmp}/memcheck.XXXXXX")
pid=""
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; fi
    [ -n "${MEMCHECK_LOG:-}" ] && [ -f "$work/log" ] && cp "$work/log" "$MEMCHECK_LOG"
    rm -rf "$work"
}
trap cleanup EXIT

rundir=$(dirname "$binary")
# The build paints the picture beside the program.
[ -r "$rundir/CornerPlon.bmp" ] || fail "no CornerPlon.bmp beside $binary (the build puts it there)"

counts=$work/counts
frames() { local f; f=$(awk '$1 == "frames" { print $2 }' "$counts" 2>/dev/null); echo "${f:-0}"; }

# --keep-debuginfo: the driver is unloaded at exit, and the suppressions need
# its name on the frames of the leak report.
(cd "$rundir" && LIBGL_ALWAYS_SOFTWARE=1 LD_PRELOAD="$lib" PLON_FRAME_COUNTER_FILE="$counts" \
    exec valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite \
        --errors-for-leak-kinds=definite --num-callers=50 --fullpath-after= --keep-debuginfo=yes \
        --suppressions="$here/driver.supp" --log-file="$work/log" "$binary") 2>"$work/stderr" &
pid=$!
start=$SECONDS
while [ "$(frames)" -lt "$wanted" ]; do
    kill -0 "$pid" 2>/dev/null || fail "program ended after $(frames) frames: $(cat "$work/stderr")"
    if [ "$(frames)" = 0 ] && ((SECONDS - start > startLimit)); then fail "no frame within $startLimit s"; fi
    sleep 1
done
firstFrameNs=$(awk '$1 == "first_frame_ns" { print $2 }' "$counts")
elapsed=$((SECONDS - start))
wid=$(xdotool search --name 'Dancing Plon' 2>/dev/null | head -1)
[ -n "$wid" ] || fail "no window titled 'Dancing Plon'"
xdotool key --window "$wid" Escape 2>/dev/null
wait "$pid"; status=$?
pid=""

# One record per blank-line-separated block of the log; ours if a frame lies
# in our source folders.
awk '
    { sub(/^==[0-9]+== ?/, "") }
    /^$/ { flush(); next }
    { rec = rec $0 "\n"; if (head == "") head = $0
      if ($0 ~ /\((.*\/)?(app|figure|anim|texture)\/[^\/ ]+:[0-9]+\)$/) ours = 1 }
    function flush() {
        if (head ~ /^Invalid /) { print "INVALID"; printf "%s", rec }
        else if (head ~ /definitely lost in loss record/ && ours) { print "OURLEAK"; printf "%s", rec }
        else if (head ~ /^(Conditional jump|Use of uninitialised|Syscall param|Mismatched free|Source and destination overlap|Argument .* of function)/ && ours) { print "OURERROR"; printf "%s", rec }
        rec = ""; head = ""; ours = 0
    }
    END { flush() }
' "$work/log" >"$work/findings"

echo "memcheck: $(frames) frames in $elapsed s under valgrind (first frame after $((firstFrameNs / 1000000)) ms); Escape -> exit status $status"
grep -E '(definitely|indirectly|possibly) lost:|suppressed:|ERROR SUMMARY' "$work/log" | sed 's/^==[0-9]*== */memcheck:   /'
ok=1
invalid=$(grep -c '^INVALID' "$work/findings")
ourLeaks=$(grep -c '^OURLEAK' "$work/findings")
ourErrors=$(grep -c '^OURERROR' "$work/findings")
echo "memcheck: invalid accesses $invalid; definitely lost blocks from our code $ourLeaks; other errors in our code $ourErrors"
if [ -s "$work/findings" ]; then sed 's/^/    /' "$work/findings" >&2; ok=0; fi
grep -q 'ERROR SUMMARY' "$work/log" || { echo "memcheck: FAIL: valgrind wrote no summary" >&2; ok=0; }
[ "$status" = 1 ] || { echo "memcheck: FAIL: Escape ended it with status $status, not 1" >&2; ok=0; }
[ $ok = 1 ] || exit 1
echo "memcheck: PASS"
