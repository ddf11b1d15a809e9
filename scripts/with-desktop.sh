#!/usr/bin/env bash
# Runs a command on the X display in $DISPLAY as a user's desktop has it:
#   with-desktop.sh [--xvfb] [--wm] [--load] -- COMMAND...
#   --xvfb  a virtual X server of its own (Xvfb, 1280x1024x24, on a display no other server
#           has) instead of the one in $DISPLAY
#   --wm    the openbox window manager runs (reparenting frames, focus, its own keys)
#   --load  every core is kept busy for as long as the command runs
# The X server, the window manager and the load end with the command; its exit status is returned.
set -euo pipefail
xvfb=0
wm=0
load=0
while [[ $# -gt 0 ]]; do
    case "$1" in
    --xvfb) xvfb=1 ;;
    --wm) wm=1 ;;
    --load) load=1 ;;
    --) shift; break ;;
    *) echo "usage: with-desktop.sh [--xvfb] [--wm] [--load] -- COMMAND..." >&2; exit 2 ;;
    esac
    shift
done

children=()
folders=() # temporary, removed at the end
cleanup() {
    for pid in "${children[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    for folder in "${folders[@]}"; do
        rm -rf "$folder"
    done
}
trap cleanup EXIT

if [[ $xvfb -eq 1 ]]; then
    # The server picks a free display itself and names it when it is ready: no two servers
    # started at once can pick the same one.
    server=$(mktemp -d)
    folders+=("$server")
    mkfifo "$server/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$server/display" >"$server/Xvfb.log" 2>&1 &
    children+=("$!")
    read -r -t 30 number <"$server/display" || { echo "Xvfb did not start:" >&2; cat "$server/Xvfb.log" >&2; exit 1; }
    # Told to name its display, Xvfb writes no lock file; without one, a server that picks
    # its display by the lock files (xvfb-run -a, weston's Xwayland) takes the same one and
    # removes this one's socket. The lock file as X servers write it, while this one runs.
    if (set -o noclobber && printf '%10d\n' "${children[-1]}" >"/tmp/.X$number-lock") 2>/dev/null; then
        folders+=("/tmp/.X$number-lock")
    fi
    export DISPLAY=:$number
fi

if [[ $wm -eq 1 ]]; then
    # Debian's own configuration, so that nothing from the user's home changes the run.
    config=$(mktemp -d)
    folders+=("$config")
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
