#!/usr/bin/env bash
# tools/dpkg-lookup.sh against stand-ins for dpkg and dpkg-query on the PATH,
# which answer from a machine state the test writes: which packages are
# installed for which architectures, as a machine with one architecture and
# one that cross-builds for arm64 (a development package installed twice)
# would answer. The real machine's dpkg is never asked.
#   usage: dpkg_lookup_test.sh tools/dpkg-lookup.sh
set -u
lookup=${1:?usage: $0 tools/dpkg-lookup.sh}
work=$(mktemp -d "${TMPDIR:-/tmp}/dpkg-lookup-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"

# The stand-ins. The state file's lines: package architecture source version.
# dpkg-query -W -f=FORMAT PATTERN...: FORMAT once for each installed package
# that a pattern matches, a plain name matching every architecture, NAME:ARCH
# that one only (an Architecture: all package answers to its plain name only);
# \n in FORMAT is a newline; status 1 and a message when a pattern matches none.
cat >"$work/bin/dpkg-query" <<'STANDIN'
#!/usr/bin/env bash
format='${Package}\n' patterns=() status=0
for arg; do
    case $arg in
    -W | --show) ;;
    -f=* | --showformat=*) format=${arg#*=} ;;
    -*) echo "stand-in dpkg-query: option $arg not known" >&2; exit 2 ;;
    *) patterns+=("$arg") ;;
    esac
done
for pattern in "${patterns[@]}"; do
    found=no
    while read -r package arch source version; do
        [ -n "$package" ] || continue
        if [ "$pattern" = "$package" ] || [ "$pattern" = "$package:$arch" ]; then
            found=yes
            out=${format//'${Package}'/$package}
            out=${out//'${Architecture}'/$arch}
            out=${out//'${Status}'/install ok installed}
            out=${out//'${source:Package}'/$source}
            out=${out//'${source:Version}'/$version}
            printf '%b' "$out"
        fi
    done <"$PLON_DPKG_STATE"
    [ $found = yes ] || { echo "dpkg-query: no packages found matching $pattern" >&2; status=1; }
done
exit $status
STANDIN
cat >"$work/bin/dpkg" <<'STANDIN'
#!/usr/bin/env bash
[ "$*" = --print-architecture ] || { echo "stand-in dpkg: only --print-architecture" >&2; exit 2; }
echo "$PLON_DPKG_NATIVE"
STANDIN
chmod +x "$work/bin/dpkg-query" "$work/bin/dpkg"

failures=0
fail() { echo "FAIL $machine: $*" >&2; failures=$((failures + 1)); }

# Asks in a fresh shell with the stand-ins first on the PATH, as
# tools/install-packages does after sourcing the lookup.
ask() { PATH="$work/bin:$PATH" bash -c '. "$1"; shift; "$@"' ask "$lookup" "$@"; }

# machine | its own architecture | installed: package:arch/source/version, space-separated
machines=(
    "one architecture|amd64|libglut-dev:amd64/freeglut/3.4.0-1 lintian:all/lintian/2.116.3"
    "cross-building for arm64|amd64|libglut-dev:amd64/freeglut/3.4.0-1 libglut-dev:arm64/freeglut/3.4.0-1 lintian:all/lintian/2.116.3"
    "arm64 libraries only|amd64|libglut-dev:arm64/freeglut/3.4.0-1 lintian:all/lintian/2.116.3"
    "an arm64 machine cross-building for amd64|arm64|libglut-dev:arm64/freeglut/3.4.0-2 libglut-dev:amd64/freeglut/3.4.0-1"
)

# machine | question | expected: "yes"/"no" for installed; the answer, or "fails" for installed_field
cases=(
    "one architecture|installed libglut-dev|yes"
    "one architecture|installed libglut-dev:arm64|no"
    "one architecture|installed lintian|yes"
    "one architecture|installed libgtest-dev|no"
    "one architecture|installed_field libglut-dev source:Package|freeglut"
    "one architecture|installed_field libglut-dev source:Version|3.4.0-1"
    "one architecture|installed_field libgtest-dev source:Package|fails"
    "cross-building for arm64|installed libglut-dev|yes"
    "cross-building for arm64|installed libglut-dev:arm64|yes"
    "cross-building for arm64|installed lintian|yes"
    "cross-building for arm64|installed_field libglut-dev source:Package|freeglut"
    "cross-building for arm64|installed_field libglut-dev source:Version|3.4.0-1"
    "arm64 libraries only|installed libglut-dev|no"
    "arm64 libraries only|installed libglut-dev:arm64|yes"
    "arm64 libraries only|installed_field libglut-dev source:Package|fails"
    "an arm64 machine cross-building for amd64|installed_field libglut-dev source:Version|3.4.0-2"
    "an arm64 machine cross-building for amd64|installed libglut-dev:amd64|yes"
)

# Writes the state file of the machine named; sets PLON_DPKG_NATIVE.
set_machine() {
    local row name native packages item
    for row in "${machines[@]}"; do
        IFS='|' read -r name native packages <<<"$row"
        [ "$name" = "$1" ] || continue
        : >"$work/state"
        for item in $packages; do
            IFS=/ read -r package source version <<<"$item"
            echo "${package%%:*} ${package#*:} $source $version" >>"$work/state"
        done
        export PLON_DPKG_STATE=$work/state PLON_DPKG_NATIVE=$native
        return 0
    done
    echo "no machine named $1" >&2
    exit 2
}

# The stand-in shows the fault the lookup must avoid: asked by plain name on
# the cross-building machine, dpkg-query answers twice, run together.
machine="cross-building for arm64"
set_machine "$machine"
doubled=$(PATH="$work/bin:$PATH" dpkg-query -W -f='${source:Package}' libglut-dev)
[ "$doubled" = freeglutfreeglut ] ||
    fail "the stand-in should answer a plain name once per architecture (freeglutfreeglut), said '$doubled'"

for row in "${cases[@]}"; do
    IFS='|' read -r machine question expected <<<"$row"
    set_machine "$machine"
    read -ra words <<<"$question"
    answer=$(ask "${words[@]}" 2>"$work/err")
    status=$?
    case $expected in
    yes | no)
        got=no
        [ $status = 0 ] && got=yes
        [ "$got" = "$expected" ] || fail "$question: expected $expected, got $got" ;;
    fails)
        if [ $status = 0 ]; then
            fail "$question should fail, answered '$answer'"
        elif ! grep -q "answers for the ${words[2]} of ${words[1]}:$PLON_DPKG_NATIVE, not one" "$work/err"; then
            fail "$question failed without saying why: '$(cat "$work/err")'"
        fi ;;
    *)
        if [ $status != 0 ] || [ "$answer" != "$expected" ]; then
            fail "$question: expected '$expected', got '$answer' (status $status; $(cat "$work/err"))"
        fi ;;
    esac
    [ "$failures" = 0 ] && echo "ok   $machine: $question -> $expected"
done

# A dpkg that answers twice even for one architecture: no answer is taken.
machine="a doubled answer"
set_machine "cross-building for arm64"
sed -i 's/ arm64 / amd64 /' "$work/state"   # both now claim to be amd64's
if answer=$(ask installed_field libglut-dev source:Package 2>"$work/err"); then
    fail "two answers for amd64's package were taken as '$answer'"
elif ! grep -q "2 answers for the source:Package of libglut-dev:amd64, not one: freeglut freeglut" "$work/err"; then
    fail "two answers refused without saying so: '$(cat "$work/err")'"
else
    echo "ok   $machine: refused, saying so"
fi

[ "$failures" = 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "all lookups answered as expected"
