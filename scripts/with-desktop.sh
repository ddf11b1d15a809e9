#!/usr/bin/env bash
# Runs a command on the X display in $DISPLAY as a user's desktop has it:
#   with-desktop.sh [--xvfb] [--wm [--windows-keys]] [--load] [--weston wayland|xwayland] -- COMMAND...
#   --xvfb    a virtual X server of its own (Xvfb, 1280x1024x24, on a display no other server
#             has) instead of the one in $DISPLAY
#   --wm      the openbox window manager runs (reparenting frames, focus, its own keys)
#   --windows-keys  for Windows programs under Wine: the window manager leaves Alt+Space to
#             the window, whose system menu it opens on Windows
#   --load    every core is kept busy for as long as the command runs
#   --weston  a Wayland session: weston runs nested in a window of the X display, and the
#             command's Qt programs are its clients, through Qt's wayland platform or through
#             weston's XWayland (the xcb platform on an X server of weston's). Keys and the
#             pointer still go through the outer X server into weston's window, which passes
#             them on as a Wayland seat's: TQ_INPUT_DISPLAY names that server and
#             TQ_WESTON_WINDOW weston's window on it. For Qt's Wayland platform weston's
#             keyboard has the US and the Russian layouts, as a Russian user's desktop has;
#             for XWayland the US one (TQ_WESTON_LAYOUTS names them). Weston takes them
#             from the X server, whose own keymap is put back at the end.
# The X server, the window manager, the load and weston end with the command; its exit
# status is returned.
set -euo pipefail
xvfb=0
wm=0
windows_keys=0
load=0
weston=
while [[ $# -gt 0 ]]; do
    case "$1" in
    --xvfb) xvfb=1 ;;
    --wm) wm=1 ;;
    --windows-keys) windows_keys=1 ;;
    --load) load=1 ;;
    --weston) shift; weston=${1:-} ;;
    --) shift; break ;;
    *) echo "usage: with-desktop.sh [--xvfb] [--wm [--windows-keys]] [--load] [--weston wayland|xwayland] -- COMMAND..." >&2; exit 2 ;;
    esac
    shift
done

case "$weston" in
"" | wayland | xwayland) ;;
*) echo "with-desktop.sh: --weston takes wayland or xwayland" >&2; exit 2 ;;
esac
if [[ -n "$weston" && $wm -eq 1 ]]; then
    echo "with-desktop.sh: weston is the window manager of its session: --wm and --weston exclude each other" >&2
    exit 2
fi

children=()
folders=()  # temporary, removed at the end
keymaps=()  # pairs of an X display and its keymap as it was, put back at the end
cleanup() {
    for pid in "${children[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    for ((i = 0; i < ${#keymaps[@]}; i += 2)); do
        xkbcomp "${keymaps[i + 1]}" "${keymaps[i]}" 2>/dev/null || true
    done
    for folder in "${folders[@]}"; do
        rm -rf "$folder"
    done
}
trap cleanup EXIT

# Says why $1, the child started last, is not ready: $2 while it still runs, or the exit
# status it ended with.
notStarted() {
    if kill -0 "${children[-1]}" 2>/dev/null; then
        echo "$1 did not start: $2" >&2
    else
        local status=0
        wait "${children[-1]}" || status=$?
        echo "$1 did not start: it ended with exit status $status on $DISPLAY" >&2
    fi
}

if [[ $xvfb -eq 1 ]]; then
    # A display is taken as every X server takes it, by making its lock file at once: a
    # server started at the same moment for the same display (another xvfb-run -a, weston's
    # Xwayland) fails to, and the next display is tried. (Told to pick a display itself,
    # Xvfb makes no lock file: another server, picking by the lock files, took the same
    # display and replaced its socket, and openbox found no server there.)
    server=$(mktemp -d)
    folders+=("$server")
    number=
    for candidate in $(seq 10 199); do
        [[ -e /tmp/.X$candidate-lock || -e /tmp/.X11-unix/X$candidate ]] && continue
        Xvfb ":$candidate" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$server/Xvfb.log" 2>&1 &
        pid=$!
        # Ready once the lock file names it and the display answers (a server that failed to
        # make the lock file ends before it listens).
        for _ in $(seq 300); do
            kill -0 "$pid" 2>/dev/null || break
            if [[ $(tr -d ' ' 2>/dev/null <"/tmp/.X$candidate-lock") == "$pid" ]] &&
                xprop -display ":$candidate" -root >/dev/null 2>&1; then
                number=$candidate
                break
            fi
            sleep 0.1
        done
        if [[ -n $number ]]; then
            children+=("$pid")
            break
        fi
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    [[ -n $number ]] || { echo "Xvfb did not start:" >&2; cat "$server/Xvfb.log" >&2; exit 1; }
    export DISPLAY=:$number
fi

if [[ $wm -eq 1 ]]; then
    # Debian's own configuration, so that nothing from the user's home changes the run.
    config=$(mktemp -d)
    folders+=("$config")
    rc=/etc/xdg/openbox/rc.xml
    if [[ $windows_keys -eq 1 ]]; then
        rc=$config/rc.xml
        sed '/<keybind key="A-space">/,/<\/keybind>/d' /etc/xdg/openbox/rc.xml >"$rc"
        grep -q 'key="A-space"' "$rc" && { echo "with-desktop.sh: openbox's Alt+Space binding is still there" >&2; exit 1; }
    fi
    openbox --sm-disable --config-file "$rc" >"$config/openbox.log" 2>&1 &
    children+=("$!")
    # Ready once it has announced itself on the root window.
    for _ in $(seq 100); do
        if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
            break
        fi
        sleep 0.1
    done
    if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
        # Why: whether it is still starting or has ended, and what it and the X server said.
        notStarted openbox "still not announced on $DISPLAY after 10 s"
        sed 's/^/  openbox: /' "$config/openbox.log" >&2
        [[ $xvfb -eq 1 ]] && sed 's/^/  Xvfb: /' "$server/Xvfb.log" >&2
        exit 1
    fi
fi

if [[ -n "$weston" ]]; then
    # A runtime folder of its own holds the socket, so that runs side by side never meet.
    session=$(mktemp -d "${TMPDIR:-/tmp}/tq-weston.XXXXXX")
    folders+=("$session")
    chmod 700 "$session"
    # No idle blanking, no on-screen keyboard, no panel: the output is the desktop's whole area.
    cat >"$session/weston.ini" <<'INI'
[core]
idle-time=0

[input-method]
path=

[shell]
panel-position=none
locking=false
animation=none
close-animation=none
startup-animation=none
focus-animation=none
INI
    # Weston reads its keyboard's layouts from the X server once, at its start, and then
    # follows the server's layout group, which xdotool switches for a key of the second
    # layout: so Russian keys reach weston's clients as a Russian layout's, on the keys that
    # carry them. XWayland misses those quick switches: xdotool types "/" on the Russian
    # layout's key for it (Shift and the backslash key), and XWayland's client got "|".
    layouts=us,ru
    [[ "$weston" == xwayland ]] && layouts=us
    xkbcomp -xkb "$DISPLAY" "$session/keymap.xkb" 2>/dev/null
    keymaps+=("$DISPLAY" "$session/keymap.xkb")
    setxkbmap -layout "$layouts"
    socket=tq-$$
    XDG_RUNTIME_DIR=$session weston --config="$session/weston.ini" --backend=x11-backend.so \
        --width=1280 --height=1024 --use-pixman --xwayland --idle-time=0 --socket="$socket" \
        --log="$session/weston.log" >"$session/weston.out" 2>&1 &
    children+=("$!")
    # Ready once its output window is up and its X server listens. Its log appears a moment
    # after it starts: until then there is nothing to read (and sed's complaint about a
    # missing file would end this script, silently, under set -e).
    window=
    xdisplay=
    for _ in $(seq 300); do
        if [[ -f "$session/weston.log" ]]; then
            window=$(sed -n 's/.*x11 output .*, window id \([0-9]*\).*/\1/p' "$session/weston.log" | head -1)
            xdisplay=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$session/weston.log" | head -1)
            [[ -n "$window" && -n "$xdisplay" && -S "$session/$socket" ]] && break
        fi
        kill -0 "${children[-1]}" 2>/dev/null || break
        sleep 0.1
    done
    if [[ -z "$window" || -z "$xdisplay" || ! -S "$session/$socket" ]]; then
        notStarted weston "not ready on $DISPLAY after 30 s"
        cat "$session/weston.out" "$session/weston.log" >&2 2>/dev/null || true
        exit 1
    fi
    # Weston's X backend follows the X pointer only once it has entered its window, and with
    # no X window manager the keys go where the pointer is: it is put and kept inside.
    # Its window fills the screen: moved aside for a moment, so that the pointer can come in.
    xdotool windowmove "$window" 1 0 mousemove 0 0 mousemove --window "$window" 640 512 windowmove "$window" 0 0
    export TQ_INPUT_DISPLAY=$DISPLAY TQ_WESTON_WINDOW=$window TQ_WESTON_LAYOUTS=$layouts
    export XDG_RUNTIME_DIR=$session
    export WAYLAND_DISPLAY=$socket
    if [[ "$weston" == wayland ]]; then
        export QT_QPA_PLATFORM=wayland
    else
        export QT_QPA_PLATFORM=xcb DISPLAY=$xdisplay
    fi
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
