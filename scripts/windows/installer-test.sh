#!/usr/bin/env bash
# The installer as a user meets it, under Wine in a prefix made for this test alone: installed
# quietly (msiexec /i /qn), its shortcut, files and registry rows checked, the installed
# program started from the Start-menu entry's target, a .cry file opened through the
# association as Explorer opens it, then removed (msiexec /x /qn), and the
# prefix and its home compared with what they held before: only the user's own folder
# (VORKA.TQan, with Data and Results) may stay. Wine's msiexec /x says 0 even when it removed
# nothing, hence the comparison. Runs on the test desktop (tests.sh --installer).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/env.sh"
msi=$build/TQAnalysis-win64.msi
[[ -f $msi ]] || { echo "No installer $msi: run scripts/windows/installer.sh first" >&2; exit 1; }
export WINEPREFIX=$TQ_WINE_PREFIX
export WINEARCH=win64
export WINEDEBUG=-all
# The menu builder off: it would copy the shortcut into the host's menus.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
run() { "$here/as-tester.sh" "$@"; }
fail() { echo "installer test: $*" >&2; exit 1; }

step "Installing, using and removing $msi under Wine"
run wineserver -k 2>/dev/null || true
rm -rf "$WINEPREFIX" "$TQ_WINE_HOME"
# Made by the tests' user, as its home is: the prefix's Documents lead into it.
run mkdir -p "$TQ_WINE_HOME"
run wineboot --init >/dev/null 2>&1
run wineserver -w
run wineserver -p
user=${TQ_TESTER:-$(id -un)}
profile=$WINEPREFIX/drive_c/users/$user

# What the prefix and its home hold: every file and folder, and every registry key and
# value, without the times Wine writes beside them. Temporary files and Wine's own logs of
# a start aside.
snapshot() {
    {
        (cd "$WINEPREFIX" && find . -path ./drive_c/users/"$user"/Temp -prune -o -printf 'file %y %p\n')
        (cd "$TQ_WINE_HOME" && find . -printf 'home %y %p\n')
        for hive in system.reg user.reg userdef.reg; do
            sed -e '/^#time=/d' -e '/^;; All keys relative to/d' -e 's/^\(\[.*\]\) [0-9]*$/\1/' "$WINEPREFIX/$hive" |
                sed "s|^|$hive |"
        done
    } | sort
}
# Wine updates these by itself as programs come and go, and Windows Installer keeps its own
# folder (C:\windows\Installer, on every Windows): not the program's. Nor is the shader
# cache that Mesa, the Linux graphics library under Wine, keeps in the Unix home
# (.cache/mesa_shader_cache). The user's own folder VORKA.TQan stays by design.
volatile='^home . \./\.cache(/mesa_shader_cache(/|$)|$)|Software\\\\Wine\\\\|\\\\MuiCache|\\\\SessionInfo|Dynamic Data|PerfFlags|\\\\Explorer\\\\|/Temp(/|$)|^(file|home) .*/VORKA\.TQan(/|$)|^file d \./drive_c/windows/Installer$'
before=$(snapshot)

run wine msiexec /i "$(run winepath -w "$msi")" /qn >/dev/null 2>&1 </dev/null || fail "msiexec /i ended with $?"
program=$profile/AppData/Local/Programs/TQAnalysis
[[ -f $program/bin/tqan.exe ]] || fail "tqan.exe is not in $program/bin"
for sample in "$root"/samples/*; do
    cmp -s "$sample" "$program/share/tqan/Data/$(basename "$sample")" || fail "sample $(basename "$sample") not installed"
done
shortcut=$profile/AppData/Roaming/Microsoft/Windows/Start\ Menu/Programs/VORKA.TQan.lnk
[[ -f $shortcut ]] || fail "no Start-menu shortcut VORKA.TQan"
target='C:\users\'"$user"'\AppData\Local\Programs\TQAnalysis\bin\tqan.exe'
grep -aqF "$target" "$shortcut" || fail "the shortcut does not lead to $target"
query() { run wine reg query "$1" "${@:2}" 2>/dev/null </dev/null | tr -d '\r'; }
query 'HKCU\Software\Classes\.cry' /ve | grep -q 'REG_SZ[[:space:]]*VORKA.TQan.Results$' ||
    fail ".cry is not associated with VORKA.TQan.Results"
query 'HKCU\Software\Classes\VORKA.TQan.Results\shell\open\command' /ve | grep -qF "\"$target\" \"%1\"" ||
    fail "the open command of VORKA.TQan.Results is not \"$target\" \"%1\""
query 'HKCU\Software\Classes\.txt\OpenWithProgids' /v VORKA.TQan.Results | grep -q VORKA.TQan.Results ||
    fail "no Open with entry for .txt"
query 'HKCU\Software\Classes\.txt' /ve | grep -q VORKA && fail ".txt was made the program's own"

# The installed program, started as the shortcut starts it: it has no Data beside it, so it
# lays out the user's own folder from the installed samples.
run wine "$target" >/dev/null 2>&1 </dev/null &
started=$!
for _ in $(seq 300); do
    xdotool search --onlyvisible --name '^VORKA.TQ - ' >/dev/null 2>&1 && break
    sleep 0.1
done
xdotool search --onlyvisible --name '^VORKA.TQ - ' >/dev/null 2>&1 || fail "the installed program showed no window"
user_data=$(find "$profile" "$TQ_WINE_HOME" -type d -path '*VORKA.TQan/Data' 2>/dev/null | head -n 1)
[[ -n $user_data ]] || fail "the installed program laid out no Data folder of the user's own"
for sample in "$root"/samples/*; do
    cmp -s "$sample" "$user_data/$(basename "$sample")" || fail "$(basename "$sample") is missing in $user_data"
done
# The program, started as process $1, closed as a window is asked to close: it ends, with
# exit status 0; $2 names it in a failure.
closeAsAsked() {
    run wine taskkill /im tqan.exe >/dev/null 2>&1 </dev/null || true
    for _ in $(seq 100); do
        kill -0 "$1" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$1" 2>/dev/null && fail "$2 did not close when asked"
    wait "$1" || fail "$2 ended with exit status $?"
}
closeAsAsked "$started" "the installed program"

# A results file opened as Explorer opens it: the .cry association's open command, read from
# the registry, with the file's name for %1. (Explorer finds it through ShellExecute and
# HKEY_CLASSES_ROOT, which on Windows holds the user's own classes too; Wine 8's holds only
# the machine's, so that its "start FILE" answers "There is no Windows program configured to
# open this type of file" for a per-user association.) The installed program starts with the
# About box at once; Enter confirms it and the file opens, and its analysis, saved through the
# keyboard (Alt+S, A, Enter), is that file's. The file lies outside the prefix and the home,
# in a folder with spaces and Cyrillic.
opened=$build/wine-msi-open
run rm -rf "$opened"
run mkdir -p "$opened/Результаты мая"
cry="$opened/Результаты мая/Соколов 3090.cry"
run cp "$root/samples/Sokolov 3090 - negative lower band (decimal point).cry" "$cry"
open_command=$(query 'HKCU\Software\Classes\VORKA.TQan.Results\shell\open\command' /ve | sed -n 's/^ *(Default) *REG_SZ *//p')
[[ $open_command =~ ^\"([^\"]+)\"\ \"%1\"$ ]] || fail "the open command '$open_command' is not a program and \"%1\""
focused() { [[ $(xdotool getwindowfocus getwindowname 2>/dev/null) =~ $1 ]]; }
waitFocus() {
    for _ in $(seq 300); do focused "$1" && return 0; sleep 0.1; done
    fail "no window '$1' with the keyboard after $2 (it is with '$(xdotool getwindowfocus getwindowname 2>/dev/null)')"
}
run wine "${BASH_REMATCH[1]}" "$(run winepath -w "$cry")" >/dev/null 2>&1 </dev/null &
association=$!
waitFocus '^О программе$' "the .cry file was opened through its association's command"
main=$(xdotool search --onlyvisible --name '^VORKA.TQ - ' | head -n 1)
[[ -n $main ]] || fail "the program opened through the association showed no main window"
xdotool key Return
waitFocus '^VORKA.TQ - ' "the About box was confirmed"
xdotool key alt+s a
waitFocus '^Запись результатов анализа' "Alt+S, A"
xdotool key Return
analysis=$user_data/../Results/3090\ TQ.txt
for _ in $(seq 100); do [[ -s $analysis ]] && break; sleep 0.1; done
[[ -s $analysis ]] || fail "the analysis of the file opened through the association was not saved as $analysis"
closeAsAsked "$association" "the program opened through the association"
run rm -rf "$opened"

run wine msiexec /x "$(run winepath -w "$msi")" /qn >/dev/null 2>&1 </dev/null || fail "msiexec /x ended with $?"
[[ -d $user_data/../Results ]] || fail "the user's folder with its Results did not stay"
after=$(snapshot)
left=$(diff <(grep -Ev "$volatile" <<<"$before") <(grep -Ev "$volatile" <<<"$after") || true)
if [[ -n $left ]]; then
    echo "installer test: the prefix differs after the removal (< before, > after):" >&2
    echo "$left" >&2
    exit 1
fi
# The prefix stays for a look until the next run; tests.sh stops its server.
echo "Installer: installed, started, a .cry file opened through it, removed without a trace"
