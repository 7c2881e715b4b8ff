#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test through CTest,
# first in build/, then again with AddressSanitizer and UBSan in build-asan/,
# then the arm64 program's in build-arm64/ (cross-built, run under qemu-user),
# then the web page's tests in build-web/ (Emscripten; Chromium, Firefox and
# WebKit).
# Installs the Debian/Ubuntu packages it needs first. Tests that need a display
# start their own virtual X server. Exits non-zero if anything fails.
#   ./test.sh        (PLON_JOBS sets the build's parallel jobs)
set -uo pipefail
cd "$(dirname "$0")" || exit 1

tools/install-packages test || exit 1

jobs=${PLON_JOBS:-2}
failed=()

# The names of the tests that failed in the last CTest run in a build directory.
failed_tests() {
    local list=$1/Testing/Temporary/LastTestsFailed.log
    [ -f "$list" ] && cut -d: -f2- "$list" | paste -sd' ' || echo "see above"
}

# Configures, builds and runs every test in one build directory.
suite() {
    local dir=$1
    shift
    echo "=== $dir: build"
    if ! cmake -S . -B "$dir" -DPLON_WERROR=ON -DPLON_TESTS=ON "$@" || ! cmake --build "$dir" -j"$jobs"; then
        failed+=("$dir (build)")
        return
    fi
    echo "=== $dir: tests"
    (cd "$dir" && ctest --output-on-failure) ||
        failed+=("$dir (tests: $(failed_tests "$dir"))")
}

suite build
# Leak checking stays on here; the tests that open a GL window turn it off for
# themselves (Mesa's driver allocations, see tests/gl/CMakeLists.txt).
# The soak and memcheck runs of the real program are left out of this build
# (tests/soak/CMakeLists.txt); they ran in build/.
export UBSAN_OPTIONS=print_stacktrace=1
suite build-asan -DPLON_SANITIZE=ON

# The arm64 program and its package, cross-built (cmake/aarch64-linux-gnu.cmake)
# and run under qemu-user; its pictures are held against the program built in
# build/. On an amd64 machine, the one the arm64 packages are installed on.
if [ "$(dpkg --print-architecture)" = amd64 ]; then
    suite build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
        -DPLON_DESKTOP_PROGRAM="$PWD/build/bin/dancing-plon"
fi

# The web page (Emscripten) in Chromium, Firefox and WebKit; the tests compare
# its pictures with the desktop program just built in build/.
echo "=== build-web: build"
if ! emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DPLON_WERROR=ON -DPLON_TESTS=ON \
        -DPLON_DESKTOP_PROGRAM="$PWD/build/bin/dancing-plon" ||
    ! cmake --build build-web -j"$jobs"; then
    failed+=("build-web (build)")
else
    echo "=== build-web: tests"
    (cd build-web && ctest --output-on-failure) ||
        failed+=("build-web (tests: $(failed_tests build-web))")
fi

# Hook: fuzzing the picture reader and the EXIF parser for a bounded time
# each, where clang is here.
if [ -x fuzz/fuzz.sh ] && command -v clang++ >/dev/null; then
    echo "=== fuzz: 60 s each"
    fuzz/fuzz.sh 60 || failed+=("fuzz")
fi

# Hook: longer runs that are not CTest tests go here. The soak and memcheck
# runs of the program are CTest tests (tests/soak) and ran above.

if [ ${#failed[@]} -gt 0 ]; then
    printf 'test.sh: FAILED: %s\n' "${failed[@]}" >&2
    exit 1
fi
echo "test.sh: all passed"
