#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test under a real (virtual) X server.
#   scripts/test.sh             the normal build, in build/
#   scripts/test.sh --sanitize  the same tests built with ASan and UBSan, in build-sanitize/
#                               (the X11 passes; the Wayland passes run in the normal build)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/install-deps.sh"

if [[ "${1:-}" == "--sanitize" ]]; then
    export BUILD_DIR=$root/build-sanitize
    "$root/scripts/build.sh" -DTQ_SANITIZE=ON -DTQ_BENCH=OFF
    export ASAN_OPTIONS=abort_on_error=0:halt_on_error=1:detect_leaks=1
    export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
    export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
else
    export BUILD_DIR=$root/build
    "$root/scripts/build.sh"
fi

cd "$BUILD_DIR"
# A virtual X server for each pass; CTest runs the tests one after another on it. The
# window tests run where users are: under a window manager, once more with every core
# busy, and without a window manager, as some desktops are. The server does not reset when
# its last client leaves (-noreset), as a desktop's does not while the session holds it: a
# program connecting just then could fail ("could not connect to display"), which without a
# window manager, between the short-lived xdotool clients of a test, happened now and then.
desktop() { xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" "$root/scripts/with-desktop.sh" "$@"; }
echo "== every test, under the openbox window manager"
desktop --wm -- ctest --output-on-failure --timeout 300
echo "== window tests, under openbox, every core busy"
desktop --wm --load -- ctest -L window --output-on-failure --timeout 300
echo "== window tests, no window manager"
desktop -- ctest -L window --output-on-failure --timeout 300
if [[ "${1:-}" != "--sanitize" ]]; then
    # GNOME and KDE start Wayland sessions: weston nested on the X server, the program on
    # Qt's Wayland platform, then on XWayland, where it lands without Qt's Wayland plugin.
    # (tst_screens starts X servers of its own.)
    echo "== window tests, in a Wayland session (weston, Qt's Wayland platform)"
    desktop --weston wayland -- ctest -L window -E '^tst_screens$' --output-on-failure --timeout 300
    echo "== window tests, in a Wayland session (weston, XWayland)"
    desktop --weston xwayland -- ctest -L window -E '^tst_screens$' --output-on-failure --timeout 300
fi
