#!/bin/bash
# Formats every C++ source and header of the project with the root's
# .clang-format (files known to git, so build folders are never touched).
#   scripts/format.sh           rewrite the files in place
#   scripts/format.sh --check   change nothing; list the files that would
#                               change and the number of lines, exit 1 if any
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "clang-format is not installed (apt-get install clang-format)" >&2; exit 2; }

mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
    changed=0
    lines=0
    for f in "${files[@]}"; do
        n=$(clang-format --style=file "$f" | diff "$f" - | grep -c '^<' || true)
        if [ "$n" -gt 0 ]; then
            echo "$f: $n"
            changed=$((changed + 1))
            lines=$((lines + n))
        fi
    done
    echo "files to change: $changed, lines: $lines (of ${#files[@]} files)"
    [ "$changed" -eq 0 ]
else
    printf '%s\0' "${files[@]}" | xargs -0 -n 50 clang-format --style=file -i
fi
