#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing TQ Analysis need and that
# this machine does not have yet (with sudo when not root).
set -euo pipefail

packages=(cmake make g++ qt6-base-dev qt6-translations-l10n fonts-liberation2 xvfb xauth openbox x11-utils xdotool
    weston xwayland qt6-wayland imagemagick x11-xkb-utils
    libxcb1-dev libx11-dev libgif-dev libcgif-dev libbenchmark-dev dbus-daemon)
if [[ "${1:-}" == "--fuzz" ]]; then
    packages+=(clang libclang-rt-14-dev)
elif [[ "${1:-}" == "--format" ]]; then
    packages=(git clang-format)
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
