#!/usr/bin/env bash
# Start-up of the program against one-window Qt programs built alongside: the time from each
# start to its mapped main window, interleaved, on a virtual X server without a window
# manager. Two yardsticks: a bare window, and the same with a menu bar (whose text needs
# the font system before the window is laid out).
# Usage: bench/startup.sh [--cpus LIST] [ROUNDS] (default 31 rounds), after scripts/build.sh.
# --cpus runs the X server and the programs on those processors only (taskset's list, e.g.
# 0,1 for what a two-core machine gives).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$root/build}
on=()
if [[ "${1:-}" == "--cpus" ]]; then
    on=(taskset -c "$2")
    shift 2
fi
rounds=${1:-31}
cd "$build/bin"
for yardstick in minimal_window minimal_menu_window; do
    echo "== the program against $yardstick${on:+ on processors ${on[2]}}"
    "${on[@]}" xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
        "$build/bench/startup_timer" "$rounds" ./tqan "$build/bench/$yardstick" 2>/dev/null
done
