#!/usr/bin/env bash
# Fuzzes the BMP reader's in-memory core with libFuzzer for SECONDS seconds
# (default 60), one process, starting from a scratch copy of fuzz/corpus so the
# committed seeds stay as they are. Crashing inputs are kept in the findings
# directory; the exit status is non-zero when one was found. Needs clang++:
# without it, says so and exits 0.
#   fuzz/fuzz.sh [SECONDS]        (PLON_FUZZ_DIR overrides build-fuzz/)
set -u
seconds=${1:-60}
case $seconds in '' | *[!0-9]*) echo "usage: $0 [SECONDS]" >&2; exit 64 ;; esac
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
out=${PLON_FUZZ_DIR:-$root/build-fuzz}

clang=$(command -v clang++ || command -v clang++-14 || true)
if [ -z "$clang" ]; then
    echo "fuzz.sh: clang++ is not installed; no fuzzing done"
    exit 0
fi

mkdir -p "$out/findings"
# Exact floats as in the main build; no fast-math anywhere.
"$clang" -std=c++17 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
    -ffp-contract=off -g -O1 -I"$root/texture" \
    "$here/bmp_fuzz.cpp" "$root/texture/bmp_reader.cpp" -o "$out/bmp_fuzz" ||
    { echo "fuzz.sh: building the fuzz target failed" >&2; exit 2; }

work=$(mktemp -d "$out/corpus.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp "$here"/corpus/* "$work"/

echo "fuzz.sh: fuzzing for $seconds s; crashes go to $out/findings/"
# -max_len 4096 lets a 1-bit row reach the 16384-pixel limit; -timeout
# catches a hang; -rss_limit_mb catches a runaway allocation.
"$out/bmp_fuzz" "$work" -dict="$here/bmp.dict" -max_total_time="$seconds" \
    -max_len=4096 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$out/findings/" >"$out/fuzz.log" 2>&1
status=$?
# Its progress lines go to the log; the end of it is the summary, or the crash.
if [ $status -ne 0 ]; then
    tail -n 80 "$out/fuzz.log"
    echo "fuzz.sh: the fuzzer stopped with status $status; see $out/findings/ and $out/fuzz.log" >&2
    exit 1
fi
grep -E '^(Done|stat::)' "$out/fuzz.log"
echo "fuzz.sh: no crash in $seconds s (the fuzzer's output: $out/fuzz.log)"
