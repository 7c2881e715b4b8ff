#!/usr/bin/env bash
# The lint test's own finder and verdict, on a tree made here: a sourced
# file named *.sh without a shell, and a script found by its shebang alone
# with an unused variable, must both be reported and fail the run; a script
# in a build folder, one under node_modules and a Python script must not be
# looked at.
#   tests/lint/shellcheck_self_test.sh tests/lint/shellcheck.sh
set -uo pipefail
lint=${1:?usage: shellcheck_self_test.sh SHELLCHECK_SH}
tree=$(mktemp -d "${TMPDIR:-/tmp}/plon-lint.XXXXXX")
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/tools" "$tree/build-web" "$tree/tests/web/node_modules/x"
printf 'cd /tmp\n' >"$tree/tools/sourced.sh"                                  # SC2148: which shell?
printf '#!/usr/bin/env bash\nunused=1\n' >"$tree/tools/by-shebang"             # SC2034: unused
printf '#!/bin/sh\ncd /tmp\necho "$undefined"\n' >"$tree/build-web/made.sh"   # never looked at
printf 'cd /tmp\n' >"$tree/tests/web/node_modules/x/install.sh"
printf '#!/usr/bin/env python3\nx = $((1 +\n' >"$tree/tools/python-tool"

out=$("$lint" "$tree" 2>&1)
status=$?
fail() { echo "FAIL: $1; the lint said:"; echo "$out"; exit 1; }
[ $status != 0 ] || fail "a tree with a warning and an error passed"
grep -q '^tools/sourced\.sh:1:1: error: .*\[SC2148\]' <<<"$out" || fail "the sourced *.sh file was not checked"
grep -q '^tools/by-shebang:2:1: warning: .*\[SC2034\]' <<<"$out" || fail "the script found by its shebang was not checked"
grep -qE 'build-web|node_modules|python-tool' <<<"$out" && fail "a build folder, node_modules or a Python script was checked"
[ "$(grep -c '^  ' <<<"$out")" = 2 ] || fail "not exactly the two scripts listed"
echo "ok: both scripts reported, nothing else looked at"
