#!/usr/bin/env bash
# The built program's command line with no display at all (DISPLAY unset): its
# own options answer, and its refusals end it, before GLUT opens anything; GLUT's
# options still reach GLUT, which then fails to open the display it was given.
#   usage: tests/binary/command_line.sh PROGRAM VERSION
set -u
program=${1:?usage: $0 PROGRAM VERSION}
version=${2:?usage: $0 PROGRAM VERSION}
[ -x "$program" ] || { echo "no program at $program" >&2; exit 1; }
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")   # it runs elsewhere

hint="Try 'dancing-plon --help' for more information."
work=$(mktemp -d "${TMPDIR:-/tmp}/command-line.XXXXXX")
trap 'rm -rf "$work"' EXIT

# arguments (split on spaces) | status | stream | a line it must hold, whole
cases="
--help           | 0  | stdout | Usage: dancing-plon [--frame-rate N] [--picture FILE] [GLUT option]...
--help           | 0  | stdout |       --picture FILE  dress the figure in the picture FILE instead of
--help           | 0  | stdout |                       CornerPlon.bmp: a BMP, PNG or JPEG (or a GIF's first
--help           | 0  | stdout |                       says, scaled down to 2048 pixels on its longest side;
-h               | 0  | stdout |   64  the command line was not understood
--version        | 0  | stdout | dancing-plon $version
-sync --version  | 0  | stdout | dancing-plon $version
--bogus          | 64 | stderr | dancing-plon: unknown option '--bogus'
walk             | 64 | stderr | dancing-plon: unexpected argument 'walk'
-display         | 64 | stderr | dancing-plon: missing value after '-display'
--bogus --help   | 64 | stderr | dancing-plon: unknown option '--bogus'
--frame-rate 0 --version    | 0  | stdout | dancing-plon $version
--frame-rate=1000 --version | 0  | stdout | dancing-plon $version
--frame-rate 1001  | 64 | stderr | dancing-plon: --frame-rate takes frames a second from 1 to 1000, or 0 for no limit, not '1001'
--frame-rate -1    | 64 | stderr | dancing-plon: --frame-rate takes frames a second from 1 to 1000, or 0 for no limit, not '-1'
--frame-rate=60fps | 64 | stderr | dancing-plon: --frame-rate takes frames a second from 1 to 1000, or 0 for no limit, not '60fps'
--frame-rate=      | 64 | stderr | dancing-plon: --frame-rate takes frames a second from 1 to 1000, or 0 for no limit, not ''
--frame-rate       | 64 | stderr | dancing-plon: missing value after '--frame-rate'
--picture          | 64 | stderr | dancing-plon: missing file after '--picture'
--picture=         | 64 | stderr | dancing-plon: missing file after '--picture'
--picture none.bmp --version | 0 | stdout | dancing-plon $version
--picture --bogus  | 1  | stderr | freeglut ($program): failed to open display ''
--frame-rate --help | 64 | stderr | dancing-plon: --frame-rate takes frames a second from 1 to 1000, or 0 for no limit, not '--help'
-display --help  | 1  | stderr | freeglut ($program): failed to open display '--help'
-display :bogus  | 1  | stderr | freeglut ($program): failed to open display ':bogus'
                 | 1  | stderr | freeglut ($program): failed to open display ''
--frame-rate 20  | 1  | stderr | freeglut ($program): failed to open display ''
"

failures=0
while IFS='|' read -r arguments status stream line; do
    [ -n "$status" ] || continue
    read -ra args <<<"$arguments"
    status=${status// /} stream=${stream// /} line=${line# }
    label="${args[*]:-(no arguments)}"
    (cd "$work" && exec env -u DISPLAY timeout -k 2 20 "$program" "${args[@]}") >"$work/stdout" 2>"$work/stderr"
    got=$?
    other=stdout; [ "$stream" = stdout ] && other=stderr
    problem=""
    if [ "$got" != "$status" ]; then
        problem="status $got, expected $status"
    elif ! grep -qxF -- "$line" "$work/$stream"; then
        problem="$stream lacks the line \"$line\""
    elif [ -s "$work/$other" ]; then
        problem="$other should be empty"
    elif [ "$status" = 64 ] && [ "$(sed -n '2,$p' "$work/stderr")" != "$hint" ]; then
        problem="stderr should be the one line and then \"$hint\""
    elif [ "$arguments" != "${arguments/--version/}" ] && [ "$(cat "$work/stdout")" != "dancing-plon $version" ]; then
        problem="--version should print just \"dancing-plon $version\""
    fi
    if [ -n "$problem" ]; then
        echo "FAIL $label: $problem; stdout: $(head -c 300 "$work/stdout"); stderr: $(head -c 300 "$work/stderr")" >&2
        failures=$((failures + 1))
    else
        echo "ok   $label: status $status, $stream \"$line\""
    fi
done <<<"$cases"

[ $failures = 0 ] || { echo "$failures case(s) failed" >&2; exit 1; }
