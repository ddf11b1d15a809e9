#!/usr/bin/env bash
# Checks that every C++ source and header is formatted as .clang-format says (clang-format
# 14, Debian's); prints the places that are not and fails then.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/install-deps.sh" --format
cd "$root"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
echo "format: every file as .clang-format says"
