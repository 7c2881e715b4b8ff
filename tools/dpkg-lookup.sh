# shellcheck shell=bash   # sourced by bash scripts: no shebang of its own
# Sourced by tools/install-packages (and its test): what dpkg says about the
# packages installed here. A package's plain name matches it for every
# architecture it is installed for, and a machine that cross-builds has some
# development packages for two (libglut-dev and libglut-dev:arm64): dpkg-query
# then gives one answer for each. So every question here is about one
# architecture's package, this machine's own unless the name says another
# (libglut-dev:arm64), and an answer is taken only when it is the only one.

# This machine's own architecture, as dpkg names it (amd64).
native_architecture() { dpkg --print-architecture; }

# installed PACKAGE[:ARCH]: true if PACKAGE is installed for ARCH (this
# machine's own when not given) or for every architecture (Architecture: all).
installed() {
    local name=${1%%:*} arch=${1#*:}
    [ "$arch" != "$1" ] || arch=$(native_architecture)
    dpkg-query -W -f='${Architecture} ${Status}\n' "$name" 2>/dev/null |
        grep -qxE "($arch|all) install ok installed"
}

# installed_field PACKAGE FIELD: prints FIELD (a dpkg-query field name, e.g.
# source:Package) of PACKAGE as installed for this machine's architecture.
# Fails, saying why on stderr, unless dpkg gives exactly one answer.
installed_field() {
    local package field=$2 answers count
    package="$1:$(native_architecture)"
    answers=$(dpkg-query -W -f="\${$field}\n" "$package" 2>/dev/null)
    count=$(grep -c . <<<"$answers")
    if [ "$count" != 1 ]; then
        echo "${me:-dpkg-lookup}: dpkg-query gives $count answers for the $field of $package, not one${answers:+: $(paste -sd' ' <<<"$answers")}" >&2
        return 1
    fi
    echo "$answers"
}
