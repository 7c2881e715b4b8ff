#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test through CTest,
# first in build/, then again with AddressSanitizer and UBSan in build-asan/.
# Installs the Debian/Ubuntu packages it needs first. Tests that need a display
# start their own virtual X server. Exits non-zero if anything fails.
#   ./test.sh        (PLON_JOBS sets the build's parallel jobs)
set -uo pipefail
cd "$(dirname "$0")"

packages=(g++ cmake make freeglut3-dev libglu1-mesa-dev libgl-dev libgl1-mesa-dri
          libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool x11-apps imagemagick
          gdb valgrind)
optional_packages=(clang)   # for fuzzing; its libFuzzer runtime is added below

as_root() {
    if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi
}

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
available() { apt-cache show "$1" >/dev/null 2>&1; }

# Prints the packages named that are not installed. Newer releases call
# freeglut's development package libglut-dev.
missing_packages() {
    local p
    for p in "$@"; do
        [ "$p" = freeglut3-dev ] && installed libglut-dev && continue
        installed "$p" || echo "$p"
    done
}

apt_install() { as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$@"; }

install_packages() {
    local missing p names=()
    missing=$(missing_packages "${packages[@]}")
    if [ -n "$missing" ]; then
        if [ "$(id -u)" != 0 ] && ! command -v sudo >/dev/null; then
            echo "test.sh: missing packages" $missing "- and neither root nor sudo to install them" >&2
            exit 1
        fi
        echo "test.sh: installing" $missing
        as_root apt-get update || exit 1
        for p in $missing; do
            [ "$p" = freeglut3-dev ] && ! available freeglut3-dev && p=libglut-dev
            names+=("$p")
        done
        apt_install "${names[@]}" || exit 1
    fi

    # Optional: without them the fuzzing step is left out, nothing fails.
    for p in $(missing_packages "${optional_packages[@]}"); do
        if available "$p"; then apt_install "$p" || echo "test.sh: could not install $p; going on without it"; fi
    done
    if command -v clang >/dev/null; then
        p=libclang-rt-$(clang -dumpversion | cut -d. -f1)-dev   # libFuzzer for this clang
        if ! installed "$p" && available "$p"; then
            apt_install "$p" || echo "test.sh: could not install $p; going on without it"
        fi
    fi
}

install_packages

jobs=${PLON_JOBS:-2}
failed=()

# Configures, builds and runs the tests in one build directory: all of them,
# or all but those with the label given as second argument.
suite() {
    local dir=$1 exclude_label=$2
    shift 2
    echo "=== $dir: build"
    if ! cmake -S . -B "$dir" -DPLON_WERROR=ON -DPLON_TESTS=ON "$@" || ! cmake --build "$dir" -j"$jobs"; then
        failed+=("$dir (build)")
        return
    fi
    echo "=== $dir: tests"
    (cd "$dir" && ctest --output-on-failure ${exclude_label:+--label-exclude "$exclude_label"}) ||
        failed+=("$dir (tests)")
}

suite build ""
# Leak checking stays on here; the tests that open a GL window turn it off for
# themselves (Mesa's driver allocations, see tests/gl/CMakeLists.txt).
# Valgrind cannot run a program built with AddressSanitizer: the memcheck run
# (label valgrind) counts in build/ only.
export UBSAN_OPTIONS=print_stacktrace=1
suite build-asan valgrind -DPLON_SANITIZE=ON

# Hook: fuzzing the picture reader for a bounded time, where clang is here.
if [ -x fuzz/fuzz.sh ] && command -v clang++ >/dev/null; then
    echo "=== fuzz: 60 s"
    fuzz/fuzz.sh 60 || failed+=("fuzz")
fi

# Hook: longer runs that are not CTest tests go here. The soak and memcheck
# runs of the program are CTest tests (tests/soak) and ran above.

if [ ${#failed[@]} -gt 0 ]; then
    echo "test.sh: FAILED: ${failed[*]}" >&2
    exit 1
fi
echo "test.sh: all passed"
