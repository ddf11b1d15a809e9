#!/usr/bin/env bash
# Installs the Debian packages the Windows build and its tests need: the Linux build's (the
# host Qt tools moc, rcc and uic serve the cross build), the MinGW-w64 cross compiler, Wine,
# openbox, wixl for the installer and setfacl for the tests' user.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"

"$root/scripts/install-deps.sh"
packages=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix wine wine64 fonts-wine ninja-build dpkg-dev
          zip openbox qt6-base-dev-tools wixl msitools acl)
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [[ ${#missing[@]} -gt 0 ]]; then
    step "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
