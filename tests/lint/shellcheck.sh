#!/usr/bin/env bash
# Runs shellcheck over every shell script of the tree at ROOT: the files named
# *.sh (the sourced ones among them have no shebang) and those whose first
# line runs sh, bash or dash, outside the build folders (/build*/), deps/,
# node_modules and .git. Warnings and errors fail; shellcheck's own
# settings are ROOT's .shellcheckrc (it follows the files a script sources).
# Lists the scripts it checked; fails if it found none.
#   tests/lint/shellcheck.sh ROOT
set -uo pipefail
root=${1:?usage: shellcheck.sh ROOT}
cd "$root" || exit 1
command -v shellcheck >/dev/null || { echo "shellcheck.sh: no shellcheck here (tools/install-packages test)" >&2; exit 1; }

scripts=()
while IFS= read -r -d '' file; do
    file=${file#./}
    if [[ $file == *.sh ]] || head -n 1 "$file" 2>/dev/null | grep -qE '^#!.*[/ ](sh|bash|dash)( |$)'; then
        scripts+=("$file")
    fi
done < <(find . \( -path './build*' -o -path ./deps -o -name node_modules -o -name .git \) -prune \
              -o -type f -print0 | sort -z)
[ ${#scripts[@]} -gt 0 ] || { echo "shellcheck.sh: no shell scripts under $root" >&2; exit 1; }

echo "shellcheck $(shellcheck --version | sed -n 's/^version: //p') over ${#scripts[@]} scripts:"
printf '  %s\n' "${scripts[@]}"
shellcheck --severity=warning --format=gcc "${scripts[@]}"
status=$?
[ $status = 0 ] && echo "shellcheck: no warnings, no errors"
exit $status
