#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time (seconds, default
# 60) on a seed corpus made from the sample files.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-60}
"$root/scripts/install-deps.sh" --fuzz

dir=$root/build-fuzz
CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -DTQ_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" --parallel "$(nproc)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/results" "$work/gif"
cp "$root"/samples/* "$work/results/"
"$dir/fuzz/fuzz-results" -max_total_time="$seconds" -max_len=16384 -timeout=10 "$work/results"
"$dir/fuzz/fuzz-gif" -max_total_time="$seconds" -max_len=4096 -timeout=10 "$work/gif"
mkdir -p "$work/names"
printf '1047' >"$work/names/code"
"$dir/fuzz/fuzz-names" -max_total_time="$seconds" -max_len=600 -timeout=10 "$work/names"
echo "fuzzing: no failure in ${seconds}s per target"
