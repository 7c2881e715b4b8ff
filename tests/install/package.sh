#!/usr/bin/env bash
# Builds the Debian package into a throwaway directory and checks it without installing:
# its control fields, the runtime libraries it depends on, and its files against the table.
#   package.sh CPACK BUILD_DIR FILE_TABLE VERSION      (exit 77: no cpack or dpkg-deb here)
set -uo pipefail

[ $# -eq 4 ] || { echo "usage: $0 CPACK BUILD_DIR FILE_TABLE VERSION" >&2; exit 64; }
cpack=$1 build=$2 fileTable=$3 version=$4
for tool in "$cpack" dpkg-deb dpkg; do
    command -v "$tool" >/dev/null || { echo "package.sh: $tool not found; skipping" >&2; exit 77; }
done

failures=0
fail() { printf 'FAIL: %b\n' "$*" >&2; failures=$((failures + 1)); }

out=$(cd "$(mktemp -d)" && pwd -P)
trap 'rm -rf "$out"' EXIT
if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$out" >"$out/cpack.log" 2>&1; then
    cat "$out/cpack.log" >&2
    echo "FAIL: cpack -G DEB failed" >&2
    exit 1
fi
arch=$(dpkg --print-architecture)
deb=$out/dancing-plon_${version}_${arch}.deb
[ -f "$deb" ] || { echo "FAIL: no $(basename "$deb"); cpack made: $(cd "$out" && ls ./*.deb)" >&2; exit 1; }

# field          value it must match (extended regex, whole value)
fieldTable="
Package          dancing-plon
Version          ${version//./\\.}
Architecture     $arch
Section          games
Maintainer       [^<]+ <[^>]+@[^>]+>
Description      .+
"
while read -r field pattern; do
    [ -n "$field" ] || continue
    value=$(dpkg-deb -f "$deb" "$field")
    [[ $value =~ ^($pattern)$ ]] || fail "control field $field is '$value', expected /$pattern/"
done <<<"$fieldTable"

# Each runtime library the program links must be depended on, under the names
# Debian gives its packages (the alternatives cover older and newer releases).
# library         any of these package names
dependsTable="
freeglut          libglut3\.12|freeglut3
GLU               libglu1-mesa|libglu1
GL                libgl1|libopengl0
GLX               libgl1|libglx0
C-runtime         libc6
"
# One package name per line, alternatives and version limits stripped.
depends=$(dpkg-deb -f "$deb" Depends | tr ',|' '\n\n' | sed -E 's/\(.*\)//; s/[[:space:]]//g' | sed '/^$/d')
while read -r library names; do
    [ -n "$library" ] || continue
    grep -qxE "$names" <<<"$depends" ||
        fail "Depends has nothing for $library (wanted one of $names); it is: $(dpkg-deb -f "$deb" Depends)"
done <<<"$dependsTable"

# Octal permission bits from the symbolic form dpkg-deb -c prints (rwxr-xr-x).
octal() {
    local bits=${1:1:9} n=0 i
    for ((i = 0; i < 9; i++)); do n=$((n * 2)); [ "${bits:i:1}" = - ] || n=$((n + 1)); done
    printf '%o' "$n"
}
listing=$(dpkg-deb -c "$deb")
packaged=$(while read -r perms owner _ _ _ path _; do
    case $perms in d*) continue ;; esac
    [ "$owner" = root/root ] || echo "owner $owner $path"
    echo "$(octal "$perms") ${path#./usr/}"
done <<<"$listing" | sort)
expected=$(grep -v '^#' "$fileTable" | sed '/^$/d' | sort)
[ "$expected" = "$packaged" ] ||
    fail "package files differ from $fileTable under /usr (< expected, > packaged):\n$(diff <(echo "$expected") <(echo "$packaged"))"

# The packaged launcher must reach the packaged program: unpacked (not
# installed) and started with no X server, GLUT names the program it runs in.
dpkg-deb -x "$deb" "$out/root"
(cd / && env -u DISPLAY "$out/root/usr/bin/dancing-plon") 2>"$out/stderr"
grep -qxF "freeglut ($out/root/usr/libexec/dancing-plon/dancing-plon): failed to open display ''" "$out/stderr" ||
    fail "unpacked launcher did not start the unpacked program; stderr: $(cat "$out/stderr")"

[ "$failures" -eq 0 ] || { echo "$failures failure(s)" >&2; exit 1; }
echo "package: $(basename "$deb") checked"
