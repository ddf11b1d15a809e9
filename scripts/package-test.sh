#!/usr/bin/env bash
# Tests the Debian package as a user meets it: builds it, installs it with apt (as root, or
# with sudo), and checks what the desktop makes of it — the desktop entry, the results
# files' MIME type and its default program, the icons — then opens a .cry sample as a file
# manager does (`gio open`) on a virtual X server under openbox: the About box comes first,
# Enter opens the file, and its analysis is saved through the keyboard. The package is
# removed again at the end, and what it brought must be gone. Refuses to run where tqan is
# installed already.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)
"$root/scripts/install-deps.sh"
tools=(desktop-file-utils shared-mime-info xdg-utils libglib2.0-bin hicolor-icon-theme)
missing=()
for package in "${tools[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [[ ${#missing[@]} -gt 0 ]]; then
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y \
        --no-install-recommends "${missing[@]}"
fi
if dpkg-query -W -f='${Status}' tqan 2>/dev/null | grep -q "install ok installed"; then
    echo "package-test: tqan is installed already; remove it first" >&2
    exit 1
fi

deb=$("$root/scripts/package.sh" | tail -n 1)
work=$(mktemp -d)
installed=0
cleanup() {
    if [[ $installed -eq 1 ]]; then
        DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 remove -y tqan >/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "package-test: FAIL: $*" >&2; exit 1; }
pass() { echo "package-test: ok: $*"; }

DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y "$deb" >/dev/null
installed=1
type=application/x-vorka-tq-results
entry=/usr/share/applications/tqan.desktop

# The desktop entry.
report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $report"
[[ -z $report ]] || fail "desktop-file-validate: $report"
grep -qx 'Exec=tqan %f' "$entry" || fail "the entry does not hand the file to the program"
grep -qx "MimeType=$type;text/plain;" "$entry" || fail "the entry lists other types"
grep -q '^Keywords\[ru\]=' "$entry" || fail "no Russian keywords"
pass "desktop entry"
for size in 16 22 24 32 48 64 128 256; do
    icon=/usr/share/icons/hicolor/${size}x${size}/apps/tqan.png
    file -b "$icon" 2>/dev/null | grep -q "^PNG image data, $size x $size," || fail "no $size px icon"
done
file -b /usr/share/icons/hicolor/scalable/apps/tqan.svg 2>/dev/null | grep -q "^SVG Scalable Vector Graphics image" ||
    fail "no scalable icon"
pass "icons 16-256 px and scalable"

# The databases the triggers brought up to date.
[[ -f /usr/share/mime/$type.xml ]] || fail "the MIME database does not know $type"
grep -q "^$type=.*tqan.desktop" /usr/share/applications/mimeinfo.cache || fail "the desktop database lists no program for $type"

# A user's view of the types, in a home of their own.
export HOME=$work/home
mkdir -p "$HOME"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_DATA_DIRS XDG_CONFIG_DIRS
cry="$work/Результаты мая/Соколов 3090.cry"
txt="$work/Результаты мая/Петрова 1047.txt"
mkdir -p "$(dirname "$cry")"
cp "$root/samples/Sokolov 3090 - negative lower band (decimal point).cry" "$cry"
cp "$root/samples/Petrova 1047 - 12 answers (decimal point).txt" "$txt"
# The type as file managers see it, by the shared MIME database (xdg-mime outside a known
# desktop asks file(1), which looks only at the content).
filetype() { gio info -a standard::content-type "$1" | sed -n 's/^ *standard::content-type: //p'; }
[[ $(filetype "$cry") == "$type" ]] || fail ".cry is $(filetype "$cry")"
[[ $(filetype "$txt") == text/plain ]] || fail ".txt is $(filetype "$txt")"
[[ $(xdg-mime query default "$type") == tqan.desktop ]] || fail "the default for $type is '$(xdg-mime query default "$type")'"
pass "MIME types: .cry is $type, opened by tqan.desktop; .txt stays text/plain"

# Opened as a file manager opens it.
cat >"$work/open.sh" <<'INNER'
set -euo pipefail
cry=$1
# An installed program keeps its files in the user's Documents folder.
results=$HOME/Documents/VORKA.TQan/Results
focused() { [[ $(xdotool getwindowfocus getwindowname 2>/dev/null) =~ $1 ]]; }
waitFocus() {
    for _ in $(seq 300); do focused "$1" && return 0; sleep 0.1; done
    echo "no window '$1' with the keyboard (has it: '$(xdotool getwindowfocus getwindowname 2>/dev/null)')" >&2
    return 1
}
LC_ALL=C.UTF-8 gio open "$cry"
waitFocus '^О программе$'
main=$(xdotool search --onlyvisible --name '^VORKA.TQ - ' | head -n 1)
pid=$(xdotool getwindowpid "$main")
trap 'kill "$pid" 2>/dev/null || true' EXIT
tr '\0' '\n' <"/proc/$pid/cmdline" | grep -qxF "$cry" || { echo "the program was not given the file" >&2; exit 1; }
xdotool key Return
waitFocus '^VORKA.TQ - '
xdotool key alt+s a
waitFocus '^Запись результатов анализа'
xdotool key Return
for _ in $(seq 100); do [[ -s "$results/3090 TQ.txt" ]] && break; sleep 0.1; done
[[ -s "$results/3090 TQ.txt" ]] || { echo "the analysis of the opened file was not saved" >&2; exit 1; }
INNER
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$root/scripts/with-desktop.sh" --wm -- bash "$work/open.sh" "$cry" ||
    fail "gio open of a .cry sample"
pass "gio open: the About box first, then the file opened"

# Removed, nothing of it stays.
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 remove -y tqan >/dev/null
installed=0
[[ ! -e /usr/bin/tqan && ! -e $entry && ! -e /usr/share/mime/packages/tqan.xml ]] || fail "files left after removal"
[[ ! -e /usr/share/mime/$type.xml ]] || fail "the MIME database still knows $type"
! grep -q "tqan.desktop" /usr/share/applications/mimeinfo.cache || fail "the desktop database still lists tqan"
pass "removed"
echo "package-test: all passed"
