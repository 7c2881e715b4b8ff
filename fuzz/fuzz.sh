#!/usr/bin/env bash
# Fuzzes the program's two parsers of untrusted bytes with libFuzzer, each for
# SECONDS seconds (default 60), one process at a time: the BMP reader's
# in-memory core, then the EXIF orientation parser of --picture's JPEGs (with
# the header size reader, which walks the same markers). Each
# starts from a scratch copy of its seed corpus (fuzz/corpus, fuzz/exif-corpus)
# so the committed seeds stay as they are. Crashing inputs are kept in the
# findings directory; the exit status is non-zero when one was found. Needs
# clang++: without it, says so and exits 0.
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

# fuzz NAME CORPUS MAX_LEN SOURCES...: builds NAME_fuzz and runs it.
fuzz() {
    local name=$1 corpus=$2 max_len=$3
    shift 3
    # Exact floats as in the main build; no fast-math anywhere.
    "$clang" -std=c++17 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
        -ffp-contract=off -g -O1 -I"$root/texture" "$@" -o "$out/${name}_fuzz" ||
        { echo "fuzz.sh: building the $name fuzz target failed" >&2; return 2; }

    local work status
    work=$(mktemp -d "$out/corpus.XXXXXX")
    cp "$corpus"/* "$work"/
    echo "fuzz.sh: fuzzing $name for $seconds s; crashes go to $out/findings/"
    # -timeout catches a hang; -rss_limit_mb catches a runaway allocation.
    "$out/${name}_fuzz" "$work" -dict="$here/$name.dict" -max_total_time="$seconds" \
        -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$out/findings/$name-" >"$out/$name-fuzz.log" 2>&1
    status=$?
    rm -rf "$work"
    # Its progress lines go to the log; the end of it is the summary, or the crash.
    if [ $status -ne 0 ]; then
        tail -n 80 "$out/$name-fuzz.log"
        echo "fuzz.sh: the $name fuzzer stopped with status $status; see $out/findings/ and $out/$name-fuzz.log" >&2
        return 1
    fi
    grep -E '^(Done|stat::)' "$out/$name-fuzz.log"
    echo "fuzz.sh: no crash in $name in $seconds s (the fuzzer's output: $out/$name-fuzz.log)"
}

failed=0
# -max_len 4096 lets a 1-bit row reach the 16384-pixel limit.
fuzz bmp "$here/corpus" 4096 "$here/bmp_fuzz.cpp" "$root/texture/bmp_reader.cpp" || failed=1
# An EXIF segment is at most 64 KiB; the heads that lead to one are short.
fuzz exif "$here/exif-corpus" 1024 "$here/exif_fuzz.cpp" "$root/texture/exif_orientation.cpp" \
    "$root/texture/picture_header.cpp" || failed=1
exit $failed
