#!/usr/bin/env bash
# Start-up of the program against one-window Qt programs built alongside: the time from each
# start to its mapped main window, interleaved, on a virtual X server without a window
# manager. The goal: at most 1.3 times a maximised window that shows a label (text, so that
# the fonts are loaded, as the program's menu bar needs them). For the record also a bare
# window, and one with a menu bar. The exit status is 1 when the goal is missed.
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
against() {
    echo "== the program against $1${on:+ on processors ${on[2]}}"
    "${on[@]}" xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
        "$build/bench/startup_timer" "$rounds" ./tqan "$build/bench/$1" "${@:2}" 2>/dev/null
}
status=0
against minimal_label_window 1.3 || status=1
against minimal_window
against minimal_menu_window
exit $status
