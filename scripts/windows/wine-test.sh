#!/usr/bin/env bash
# CTest's emulator for the Windows tests: runs one test program under Wine, and when it fails
# says how: its exit status, whether it ever started (Qt Test's first line came), and Wine's
# own error messages, which are kept apart from the test's output.
set -uo pipefail
wine_errors=$(mktemp)
output=$(mktemp)
trap 'rm -f "$wine_errors" "$output"' EXIT
# Wine's error channel on, its warnings and fixmes off. Its lines begin "NNNN:err:", or
# "err:" before the process has a number; one at every start says that the root device has
# no volume label, which nothing uses.
WINEDEBUG=-all,err+all wine "$@" 2>&1 |
    awk -v errors="$wine_errors" '
        /^([0-9a-f]+:)?err:/ { if ($0 !~ /FS volume label and serial are not available/) { print >> errors; fflush(errors) } next }
        /FS volume label and serial are not available/ { next }
        { print; fflush() }' | tee "$output"
status=${PIPESTATUS[0]}
if [[ $status -ne 0 ]]; then
    name=$(basename "$1")
    if grep -q '^\*\*\*\*\*\*\*\*\* Start testing of ' "$output"; then
        echo "== $name ended with exit status $status (Qt Test's count of failures, or the low byte of an exception code)"
    else
        echo "== $name never started: Wine ended with exit status $status before the program wrote a line"
    fi
    if [[ -s $wine_errors ]]; then
        echo "== Wine's error messages:"
        cat "$wine_errors"
    else
        echo "== Wine wrote no error message"
    fi
fi
exit "$status"
