#!/usr/bin/env bash
# Runs a command on a virtual X server of its own (Xvfb), as `xvfb-run -a` does:
#   virtual-display.sh [Xvfb arguments] -- COMMAND...
# The server picks a free display itself (-displayfd). xvfb-run -a guesses one from the lock
# files in /tmp, which a server started with -displayfd does not write (tst_screens' servers,
# another checkout's): it could then start a second server on a display in use, and the
# programs of one run met the other run's server or none ("could not connect to display").
# This server's display gets its lock file all the same, so that such a guess passes it by.
# The server has ended when this script returns; the command's exit status is returned.
set -euo pipefail
arguments=()
while [[ $# -gt 0 && "$1" != "--" ]]; do
    arguments+=("$1")
    shift
done
[[ $# -gt 1 ]] || { echo "usage: virtual-display.sh [Xvfb arguments] -- COMMAND..." >&2; exit 2; }
shift

folder=$(mktemp -d /tmp/tqan-display.XXXXXX)
server=
lock=
cleanup() {
    if [[ -n "$server" ]]; then
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    [[ -n "$lock" ]] && rm -f "$lock"
    rm -rf "$folder"
}
trap cleanup EXIT

Xvfb -displayfd 3 "${arguments[@]}" 3>"$folder/display" >"$folder/xvfb.log" 2>&1 &
server=$!
# It writes the display's number once it takes connections.
for _ in $(seq 300); do
    [[ -s "$folder/display" ]] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
done
display=$(tr -d '[:space:]' <"$folder/display")
if [[ -z "$display" ]]; then
    echo "Xvfb did not start:" >&2
    cat "$folder/xvfb.log" >&2
    exit 1
fi
# The lock file as X servers write it (the server's process id in 10 columns), made at once.
printf '%10d\n' "$server" >"$folder/lock"
chmod 444 "$folder/lock"
if ln "$folder/lock" "/tmp/.X$display-lock" 2>/dev/null; then
    lock=/tmp/.X$display-lock
fi

status=0
DISPLAY=:$display "$@" || status=$?
exit $status
