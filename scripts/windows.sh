#!/usr/bin/env bash
# Builds TQ Analysis for 64-bit Windows on a Debian machine, runs the whole test suite under
# Wine on a virtual X server with a window manager, and packs build-windows/TQAnalysis-win64.zip
# (tqan.exe, Data/ with the samples, an empty Results/). Exits non-zero when a test fails.
#
# What it needs comes from Debian: the MinGW-w64 cross compiler, Wine, and the sources of
# qtbase and giflib (apt-get source), which it builds once, statically, into a cache folder
# outside the tree (TQAN_WINDOWS_CACHE, default ~/.cache). The host's Qt tools (moc, rcc,
# uic) serve the cross build.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$root/build-windows}
cache=${TQAN_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}}
jobs=$(nproc)
qt_version=6.4.2
qt=$cache/tqan-qt-mingw-$qt_version
giflib=$cache/tqan-giflib-mingw
triplet=x86_64-w64-mingw32

sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)

step() { printf '\n== %s\n' "$*"; }

# --- What the build needs -------------------------------------------------------------
# The Linux build's packages give the host Qt tools (qt6-base-dev) and Xvfb.
"$root/scripts/install-deps.sh"
packages=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix wine wine64 fonts-wine ninja-build dpkg-dev
          zip openbox qt6-base-dev-tools)
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [[ ${#missing[@]} -gt 0 ]]; then
    step "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

# Adds deb-src lists for the same mirrors and suites as the binary lists, for apt-get source.
enable_sources() {
    step "Enabling Debian's source lists"
    if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
        sed -n '/^Types:/,/^$/p' /etc/apt/sources.list.d/debian.sources | sed 's/^Types:.*/Types: deb-src/' |
            "${sudo[@]}" tee /etc/apt/sources.list.d/tqan-deb-src.sources >/dev/null
    else
        grep -h '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null | sed 's/^deb /deb-src /' |
            "${sudo[@]}" tee /etc/apt/sources.list.d/tqan-deb-src.list >/dev/null
    fi
    "${sudo[@]}" apt-get update >/dev/null
}

# Unpacks a Debian source package into the current folder.
fetch_source() {
    apt-get source "$1" >/dev/null 2>&1 || { enable_sources && apt-get source "$1" >/dev/null; }
}

# --- A static qtbase for Windows, once ------------------------------------------------
if [[ ! -f $qt/.complete ]]; then
    step "Building a static Qt $qt_version for Windows into $qt (minutes; done once)"
    start=$SECONDS
    # Qt's static build is not relocatable: it is built for its final folder, and a build
    # cut short is started afresh.
    rm -rf "$qt"
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    (cd "$work" && fetch_source qt6-base)
    source_dir=$(find "$work" -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
    mkdir "$work/build"
    (
        cd "$work/build"
        # Only what the program and its tests use. The windows platform plugin of 6.4 needs
        # DirectWrite's font database only with Direct2D, and Debian's source has no wintab
        # headers, hence tablet events off.
        "$source_dir/configure" -prefix "$qt" -release -static -static-runtime \
            -xplatform win32-g++ -device-option CROSS_COMPILE=$triplet- -qt-host-path /usr \
            -nomake tests -nomake examples -no-opengl -no-dbus -no-icu -no-pkg-config -no-vulkan \
            -qt-zlib -qt-pcre -qt-libpng -qt-harfbuzz -no-freetype -no-libjpeg -no-zstd \
            -no-feature-sql -no-feature-network -no-feature-printsupport -no-feature-concurrent \
            -no-feature-xml -no-feature-tabletevent -no-feature-direct2d -no-feature-directwrite3 \
            -- -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-toolchain.cmake" \
            -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake >configure.log 2>&1 ||
            { tail -n 40 configure.log; exit 1; }
        cmake --build . --parallel "$jobs" >build.log 2>&1 || { grep -m 20 -B 5 'error' build.log; exit 1; }
        cmake --install . >/dev/null
    )
    touch "$qt/.complete"
    rm -rf "$work"
    trap - EXIT
    echo "Qt built in $((SECONDS - start)) s"
fi

# --- giflib for the tests' independent decoder, once ----------------------------------
if [[ ! -f $giflib/lib/libgif.a ]]; then
    step "Building giflib for Windows into $giflib"
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    (cd "$work" && fetch_source giflib)
    source_dir=$(find "$work" -maxdepth 1 -type d -name 'giflib-*' | head -n 1)
    mkdir -p "$giflib.partial/lib" "$giflib.partial/include"
    (
        cd "$source_dir"
        for c in dgif_lib egif_lib gifalloc gif_err gif_font gif_hash openbsd-reallocarray quantize; do
            $triplet-gcc-posix -O2 -c "$c.c" -o "$work/$c.o"
        done
        $triplet-ar rcs "$giflib.partial/lib/libgif.a" "$work"/*.o
        cp gif_lib.h "$giflib.partial/include/"
    )
    rm -rf "$giflib"
    mv "$giflib.partial" "$giflib"
    rm -rf "$work"
    trap - EXIT
fi

# --- The program and its tests --------------------------------------------------------
step "Building for Windows in $build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-toolchain.cmake" \
    -DCMAKE_PREFIX_PATH="$qt;$giflib" -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_CROSSCOMPILING_EMULATOR=wine -DTQ_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "$jobs"

# --- The tests under Wine -------------------------------------------------------------
step "Running the tests under Wine"
export WINEPREFIX=$build/wine
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=" # no Mono or Gecko installer dialogs
# The tests run as an ordinary user, as Windows programs do: Wine keeps a folder's access
# rights as its Unix mode, which stops every user but root. Run as root, the script has them
# run by a system user of their own, who owns the build folder (CTest writes its logs there)
# and the Wine prefix.
as_tester=()
if [[ $(id -u) -eq 0 ]]; then
    tester=tqan-wine
    id "$tester" >/dev/null 2>&1 ||
        useradd --system --create-home --home-dir "/var/lib/$tester" --shell /usr/sbin/nologin "$tester"
    [[ -d $WINEPREFIX && $(stat -c %U "$WINEPREFIX") != "$tester" ]] && rm -rf "$WINEPREFIX"
    chown -R "$tester:" "$build"
    as_tester=(setpriv "--reuid=$tester" "--regid=$tester" --init-groups
               env "HOME=/var/lib/$tester" "USER=$tester" "LOGNAME=$tester")
fi
started=()
opened=()
stop_all() {
    "${as_tester[@]}" wineserver -k 2>/dev/null || true
    for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
    for dir in "${opened[@]}"; do chmod o-x "$dir" || true; done
}
trap stop_all EXIT
# The tests' user must reach the checkout and the build: a folder above them that others
# may not search (root's home, a private temporary folder) is opened for searching, not
# listing, while the tests run, and closed again after.
if [[ ${#as_tester[@]} -gt 0 ]]; then
    for target in "$root/samples" "$build"; do
        reach=""
        IFS=/ read -r -a parts <<<"${target#/}"
        for part in "${parts[@]}"; do
            reach+="/$part"
            if ! "${as_tester[@]}" test -x "$reach"; then
                chmod o+x "$reach"
                opened+=("$reach")
            fi
        done
    done
    for dir in "$root/samples" "$build"; do
        "${as_tester[@]}" test -x "$dir" || { echo "The tests' user cannot reach $dir" >&2; exit 1; }
    done
fi

# A virtual screen on a free display, and a window manager: the window tests maximise,
# activate and move real windows.
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
started+=($!)
read -r -t 30 display <"$fifo" || { echo "Xvfb did not start" >&2; exit 1; }
rm -f "$fifo"
export DISPLAY=:$display
openbox >/dev/null 2>&1 &
started+=($!)

if [[ ! -f $WINEPREFIX/system.reg ]]; then
    "${as_tester[@]}" wineboot --init >/dev/null 2>&1
    # A new prefix finishes its set-up in the background; until then it shows no window.
    "${as_tester[@]}" wineserver -w
fi
# The server and Wine's background services start now, outside CTest: a service started by
# the first test would keep CTest's output pipe open until it ends by itself. Wine passes no
# QT_* variable from Linux, so Qt Test's one setting goes into the prefix's environment: it
# writes to the console only when told that stderr is one.
"${as_tester[@]}" wineserver -p
"${as_tester[@]}" wine reg add 'HKCU\Environment' /v QT_FORCE_STDERR_LOGGING /t REG_SZ /d 1 /f >/dev/null 2>&1 </dev/null

cd "$build"
# Wine says at every start that it cannot read the root device's volume label; nothing uses it.
started_tests=$SECONDS
"${as_tester[@]}" ctest --output-on-failure --no-tests=error --timeout 300 2>&1 | grep -v 'FS volume label and serial are not available'
echo "Tests under Wine: $((SECONDS - started_tests)) s"

# --- The portable zip -----------------------------------------------------------------
step "Packing $build/TQAnalysis-win64.zip"
stage=$build/package/TQAnalysis
rm -rf "$build/package" "$build/TQAnalysis-win64.zip"
mkdir -p "$stage/Results"
$triplet-strip -o "$stage/tqan.exe" "$build/bin/tqan.exe"
cp -r "$root/samples" "$stage/Data"
(cd "$build/package" && zip -qr "$build/TQAnalysis-win64.zip" TQAnalysis)
echo "Windows build: $build/TQAnalysis-win64.zip"
