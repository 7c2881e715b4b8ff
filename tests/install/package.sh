#!/usr/bin/env bash
# Builds the Debian package into a throwaway directory and checks it without installing:
# its control fields, the runtime libraries it depends on, its files against the table,
# the version everywhere it is named, and, where their tools are installed, Debian
# policy (lintian), the AppStream entry (appstreamcli) and the manual page (man).
#   package.sh CPACK BUILD_DIR FILE_TABLE VERSION HARDENED [ARCH]   (exit 77: no cpack or dpkg-deb here)
# HARDENED is 1 when the build has all of Debian's hardening flags, 0 when it
# leaves some out (the sanitizer build has no _FORTIFY_SOURCE). ARCH: the
# package's architecture when the build is a cross build (arm64); its program
# then runs here under PLON_EMULATOR (words split at spaces: "qemu-aarch64 -L /"),
# and the launcher, the same script for every architecture, is not started.
set -uo pipefail

[ $# -eq 5 ] || [ $# -eq 6 ] || { echo "usage: $0 CPACK BUILD_DIR FILE_TABLE VERSION HARDENED [ARCH]" >&2; exit 64; }
cpack=$1 build=$2 fileTable=$3 version=$4 hardened=$5
native=$(dpkg --print-architecture 2>/dev/null)
arch=${6:-$native}
read -ra emulator <<<"${PLON_EMULATOR:-}"
if [ "$arch" != "$native" ] && [ ${#emulator[@]} = 0 ]; then
    echo "package.sh: an $arch package's program runs here only under an emulator: set PLON_EMULATOR" >&2
    exit 64
fi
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
deb=$out/dancing-plon_${version}_${arch}.deb
[ -f "$deb" ] || { echo "FAIL: no $(basename "$deb"); cpack made: $(cd "$out" && ls ./*.deb)" >&2; exit 1; }

# field          value it must match (extended regex, whole value)
fieldTable="
Package          dancing-plon
Version          ${version//./\\.}
Architecture     $arch
Section          graphics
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

# They were read off the libraries the program was linked with, which are the
# package's architecture's: each dependency names a package installed here
# for that architecture (libglut3.12:arm64 for the arm64 package), or one of
# its alternatives does.
dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed -E 's/\([^)]*\)//g; s/[[:space:]]//g' | sed '/^$/d' >"$out/depends"
while IFS= read -r alternatives; do
    found=no
    for name in ${alternatives//|/ }; do
        dpkg-query -W -f='${Status}\n' "$name:$arch" 2>/dev/null | grep -qx 'install ok installed' && found=yes
    done
    [ $found = yes ] || fail "Depends names $alternatives, which is not installed here for $arch"
done <"$out/depends"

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
# Another architecture's program is started by itself under the emulator.
dpkg-deb -x "$deb" "$out/root"
usr=$out/root/usr
program=("$usr/bin/dancing-plon")
[ "$arch" = "$native" ] || program=("${emulator[@]}" "$usr/libexec/dancing-plon/dancing-plon")
(cd / && env -u DISPLAY "${program[@]}") 2>"$out/stderr"
grep -qxF "freeglut ($usr/libexec/dancing-plon/dancing-plon): failed to open display ''" "$out/stderr" ||
    fail "unpacked ${program[*]} did not start the unpacked program; stderr: $(cat "$out/stderr")"

manPage=$usr/share/man/man1/dancing-plon.1.gz
menuEntry=$(grep -oE 'share/applications/[^ ]+\.desktop$' "$fileTable")
metainfo=$usr/$(grep -oE 'share/metainfo/[^ ]+\.metainfo\.xml$' "$fileTable")

# Every place that names the version names the package's.
saysVersion() {   # saysVersion WHERE EXTENDED_REGEX, the text on stdin
    grep -qE -- "$2" || fail "$1 does not name version $version (no line matches /$2/)"
}
v=${version//./\\.}
env -u DISPLAY "${program[@]}" --version | saysVersion "dancing-plon --version" "^dancing-plon $v\$"
zcat "$manPage" | saysVersion "the manual page's .TH line" "^\\.TH .* \"dancing\\\\-plon $v\" "
saysVersion "the AppStream release" "<release version=\"$v\" " <"$metainfo"
zcat "$usr/share/doc/dancing-plon/changelog.gz" | head -n 1 | saysVersion "the changelog" "^dancing-plon \\($v\\) "

# The AppStream id is the menu entry's name, and its launchable.
id=$(basename "$metainfo" .metainfo.xml)
[ "$(basename "$menuEntry" .desktop)" = "$id" ] || fail "menu entry $menuEntry is not named after the AppStream id $id"
grep -qF "<id>$id</id>" "$metainfo" || fail "$metainfo does not carry the id $id"
grep -qF "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "$metainfo does not launch $id.desktop"

# The AppStream entry: no error and no warning, but one. The program has no
# homepage on the web and the entry names none rather than a made-up one;
# appstreamcli 1.0 warns of exactly that (url-homepage-missing), and lintian
# passes it on as appstream-metadata-validation-failed. That warning alone is
# accepted, here and in lintian; any other still fails both.
noHomepage=url-homepage-missing
lintianAccepts=()
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$metainfo" >"$out/appstream" 2>&1
    validated=$?
    if grep -qE "^W: .*: $noHomepage\$" "$out/appstream"; then homepageWarning=yes; else homepageWarning=no; fi
    if grep -E '^(E|W):' "$out/appstream" | grep -vqE ": $noHomepage\$" ||
        { [ $validated != 0 ] && [ $homepageWarning = no ]; }; then
        fail "appstreamcli rejects the AppStream entry, or warns:\n$(cat "$out/appstream")"
    elif [ $homepageWarning = yes ]; then
        lintianAccepts=(--suppress-tags appstream-metadata-validation-failed)
    fi
else
    echo "package.sh: appstreamcli is not installed; the AppStream entry not checked"
fi

# Debian policy: no error, no warning and, when the build is hardened, no
# hardening tag even among the informational ones.
if command -v lintian >/dev/null; then
    lintian --fail-on error,warning --display-info "${lintianAccepts[@]}" "$deb" >"$out/lintian" 2>"$out/lintian.err" ||
        fail "lintian fails the package:\n$(cat "$out/lintian" "$out/lintian.err")"
    if [ "$hardened" = 1 ] && grep -q 'hardening-' "$out/lintian"; then
        fail "lintian finds hardening missing:\n$(grep 'hardening-' "$out/lintian")"
    fi
else
    echo "package.sh: lintian is not installed; Debian policy not checked"
fi

# The manual page renders without a warning, and man finds it by name in the
# package's tree under the sections a manual page has.
if command -v man >/dev/null; then
    MANWIDTH=80 man --warnings -l "$manPage" >/dev/null 2>"$out/man.err" && [ ! -s "$out/man.err" ] ||
        fail "man --warnings complains about the manual page:\n$(cat "$out/man.err")"
    MANWIDTH=80 MANPATH=$usr/share/man man 1 dancing-plon >"$out/man.txt" 2>&1 ||
        fail "man 1 dancing-plon does not find the page in the package:\n$(cat "$out/man.txt")"
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS "EXIT STATUS" FILES "SEE ALSO"; do
        grep -qx "$section" "$out/man.txt" || fail "the manual page has no $section section"
    done
else
    echo "package.sh: man is not installed; the manual page not checked"
fi

[ "$failures" -eq 0 ] || { echo "$failures failure(s)" >&2; exit 1; }
echo "package: $(basename "$deb") checked"
