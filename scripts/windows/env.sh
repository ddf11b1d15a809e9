# Sourced by each step of scripts/windows.sh: where things are and how they are named.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${BUILD_DIR:-$root/build-windows}
# The static Qt and giflib are built once into this folder, outside the tree, and reused.
cache=${TQAN_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}}
jobs=$(nproc)
qt_version=6.4.2
qt=$cache/tqan-qt-mingw-$qt_version
giflib=$cache/tqan-giflib-mingw
triplet=x86_64-w64-mingw32

sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)

step() { printf '\n== %s\n' "$*"; }
