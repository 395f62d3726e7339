#!/bin/sh
# Fails when clang-format (the layout in .clang-format) would change a line:
# every line of the project's C++ files, or, given a git revision BASE, only
# the lines changed since BASE. Prints what clang-format would make of them.
#   sh tools/check-format.sh [BASE]
set -eu
cd "$(dirname "$0")/.."
sh tools/install-deps.sh

format=clang-format-14
format_diff=clang-format-diff-14
command -v "$format" >/dev/null || format=clang-format
command -v "$format_diff" >/dev/null || format_diff=clang-format-diff

if [ $# -eq 0 ]; then
    # shellcheck disable=SC2046 # one argument per file
    if ! "$format" --dry-run --Werror $(git ls-files '*.cpp' '*.h'); then
        echo "clang-format would change the lines above: sh tools/check-format.sh names them," >&2
        echo "and '$format -i FILE' lays a file out." >&2
        exit 1
    fi
else
    changes=$(git diff -U0 --no-color "$1" -- '*.cpp' '*.h' | "$format_diff" -p1 -binary "$(command -v "$format")")
    if [ -n "$changes" ]; then
        printf '%s\n' "$changes"
        echo "clang-format would change the lines above, changed since $1" >&2
        exit 1
    fi
fi
echo "format: every line as clang-format lays it out"
