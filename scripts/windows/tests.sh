#!/usr/bin/env bash
# Runs the CTest suite of the Windows build in $build under Wine, on a virtual X server of
# its own with the openbox window manager (scripts/with-desktop.sh), which leaves Alt+Space to
# the windows as Windows does:
#   scripts/windows/tests.sh [CTEST ARGUMENTS...]     e.g. -R tst_program
#   scripts/windows/tests.sh --installer              the installer's test (installer-test.sh)
# Each build folder has a Wine prefix ($build/wine) and a home ($build/wine-home, where the
# prefix's Documents and Desktop lead) of its own, so that two checkouts can run their suites
# at once. Run as root, the tests run as an ordinary user, as Windows programs do (Wine keeps
# a folder's access rights as its Unix mode, which stops every user but root): a system user
# of the build folder's own, made for the run and removed after it, who owns the build folder
# while the tests run and may search the folders above the checkout and the build (an ACL
# entry of its own, removed after the run). Exits non-zero when a test fails.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/env.sh"
[[ -f $build/CTestTestfile.cmake ]] || { echo "No Windows build in $build: run scripts/windows.sh first" >&2; exit 1; }

home=$build/wine-home
export TQ_WINE_PREFIX=$build/wine
suite=("$here/wine-suite.sh")
if [[ ${1:-} == --installer ]]; then
    shift
    home=$build/wine-msi-home
    TQ_WINE_PREFIX=$build/wine-msi
    suite=("$here/installer-test.sh")
fi
mkdir -p "$home"
export TQ_WINE_HOME=$home
export TQ_TESTER=

created_user=0
owner=
granted=()
undo() {
    # The build folder's server and its programs end first: nothing of the user runs on.
    WINEPREFIX=$TQ_WINE_PREFIX "$here/as-tester.sh" wineserver -k 2>/dev/null || true
    for dir in "${granted[@]}"; do
        setfacl -x "u:$TQ_TESTER" "$dir" || true
        # The mask that came with the entry goes too, once no other named entry needs it.
        getfacl -cp "$dir" 2>/dev/null | grep -qE '^(user|group):[^:]+:' || setfacl -b "$dir" || true
    done
    [[ -n $owner ]] && chown -R "$owner" "$build"
    forget_server_folder
    if [[ $created_user -eq 1 ]]; then
        userdel -f "$TQ_TESTER" 2>/dev/null || echo "The tests' user $TQ_TESTER could not be removed" >&2
    fi
}
# Debian's Wine server keeps its sockets in a temporary folder of the user's
# (${TMPDIR:-/tmp}/wine-XXXXXX) whose name it records in the prefix (the file "wineserver"),
# and refuses to start when that folder belongs to another user: a tests' user made afresh
# may have another uid than the one before. The folder and the record go with the run.
forget_server_folder() {
    local record=$TQ_WINE_PREFIX/wineserver name
    [[ -f $record ]] || return 0
    name=$(cat "$record")
    [[ $name == wine-* && $name != */* ]] && rm -rf "${TMPDIR:-/tmp}/$name"
    rm -f "$record"
}
trap undo EXIT

if [[ $(id -u) -eq 0 ]]; then
    # Named after the build folder: a second checkout has another.
    TQ_TESTER=tqan-wine-$(printf '%s' "$build" | sha1sum | cut -c1-8)
    if ! id "$TQ_TESTER" >/dev/null 2>&1; then
        useradd --system --user-group --no-create-home --home-dir "$home" --shell /usr/sbin/nologin "$TQ_TESTER"
        created_user=1
    fi
    # A run cut short may have left its server's folder, owned by the user of then.
    forget_server_folder
    owner=$(stat -c %u:%g "$build")
    chown -R "$TQ_TESTER:" "$build"
    # The tests' user must reach the checkout's samples and the build.
    for target in "$root/samples" "$build"; do
        reach=""
        IFS=/ read -r -a parts <<<"${target#/}"
        for part in "${parts[@]}"; do
            reach+="/$part"
            if ! "$here/as-tester.sh" test -x "$reach"; then
                setfacl -m "u:$TQ_TESTER:x" "$reach"
                granted+=("$reach")
            fi
        done
        "$here/as-tester.sh" test -x "$target" || { echo "The tests' user cannot reach $target" >&2; exit 1; }
    done
fi

"$root/scripts/with-desktop.sh" --xvfb --wm --windows-keys -- "${suite[@]}" "$@"
