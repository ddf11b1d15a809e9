#!/usr/bin/env bash
# Runs a command on the X display in $DISPLAY as a user's desktop has it:
#   with-desktop.sh [--wm] [--load] -- COMMAND...
#   --wm    the openbox window manager runs (reparenting frames, focus, its own keys)
#   --load  every core is kept busy for as long as the command runs
# The window manager and the load end with the command; its exit status is returned.
set -euo pipefail
wm=0
load=0
while [[ $# -gt 0 ]]; do
    case "$1" in
    --wm) wm=1 ;;
    --load) load=1 ;;
    --) shift; break ;;
    *) echo "usage: with-desktop.sh [--wm] [--load] -- COMMAND..." >&2; exit 2 ;;
    esac
    shift
done

children=()
cleanup() {
    for pid in "${children[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
}
trap cleanup EXIT

if [[ $wm -eq 1 ]]; then
    # Debian's own configuration, so that nothing from the user's home changes the run.
    config=$(mktemp -d)
    openbox --sm-disable --config-file /etc/xdg/openbox/rc.xml >"$config/openbox.log" 2>&1 &
    children+=("$!")
    # Ready once it has announced itself on the root window.
    for _ in $(seq 100); do
        if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
            break
        fi
        sleep 0.1
    done
    xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || { echo "openbox did not start" >&2; exit 1; }
fi

if [[ $load -eq 1 ]]; then
    # Bounded: a load left behind by a killed run ends by itself.
    for _ in $(seq "$(nproc)"); do
        timeout 3600 sh -c 'while :; do :; done' &
        children+=("$!")
    done
fi

status=0
"$@" || status=$?
exit $status
