#!/usr/bin/env bash
# Builds the Debian package of TQ Analysis: build-package/tqan_<version>_<arch>.deb, with the
# program in /usr/bin, the samples in /usr/share/tqan/Data, a desktop entry and the icon.
# Install it with `sudo apt install ./build-package/tqan_*.deb`.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dir=${BUILD_DIR:-$root/build-package}
"$root/scripts/install-deps.sh"
if ! dpkg-query -W -f='${Status}' dpkg-dev 2>/dev/null | grep -q "install ok installed"; then
    sudo=()
    [[ $(id -u) -ne 0 ]] && sudo=(sudo)
    # dpkg-shlibdeps finds the libraries the program needs.
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends dpkg-dev
fi

# Only the program is built: the package holds nothing else.
cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DTQ_BENCH=OFF \
    -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
cmake --build "$dir" --target tqan --parallel "$(nproc)"
rm -f "$dir"/tqan_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
ls "$dir"/tqan_*.deb
