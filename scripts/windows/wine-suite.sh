#!/usr/bin/env bash
# The part of tests.sh that runs on the test desktop: the build folder's Wine prefix made or
# reused, its server started, then CTest with the given arguments.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/env.sh"
export WINEPREFIX=$TQ_WINE_PREFIX
export WINEARCH=win64
export WINEDEBUG=-all
# No Mono or Gecko installer dialogs, and no entries in the host's menus.
export WINEDLLOVERRIDES="mscoree,mshtml="
run() { "$here/as-tester.sh" "$@"; }

step "Running the tests under Wine"

# A prefix made for another user or home (its Documents lead into that home) is made afresh.
stamp="${TQ_TESTER:-$(id -un)} $TQ_WINE_HOME"
if [[ ! -f $WINEPREFIX/system.reg || $(cat "$WINEPREFIX/.tqan-made-for" 2>/dev/null) != "$stamp" ]]; then
    rm -rf "$WINEPREFIX"
    run wineboot --init >/dev/null 2>&1
    # A new prefix finishes its set-up in the background; until then it shows no window.
    run wineserver -w
    printf '%s\n' "$stamp" >"$WINEPREFIX/.tqan-made-for"
fi
# The server and Wine's background services start now, outside CTest: a service started by
# the first test would keep CTest's output pipe open until it ends by itself. Wine passes no
# QT_* variable from Linux, so Qt Test's one setting goes into the prefix's environment: it
# writes to the console only when told that stderr is one. A program that crashes has its
# backtrace written to stderr instead of a crash dialog that would wait for CTest's timeout.
run wineserver -p
run wine reg add 'HKCU\Environment' /v QT_FORCE_STDERR_LOGGING /t REG_SZ /d 1 /f >/dev/null 2>&1 </dev/null
run wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1 </dev/null
# The suite's screen is at 96 dpi (100 %); tst_screens sets other resolutions for its probe
# alone, and a run cut short inside it may have left one in the prefix.
run wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1 </dev/null

cd "$build"
started=$SECONDS
status=0
run ctest --output-on-failure --no-tests=error --timeout 300 "$@" || status=$?
echo "Tests under Wine: $((SECONDS - started)) s"
exit $status
