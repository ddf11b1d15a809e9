#!/usr/bin/env bash
# Builds TQ Analysis for 64-bit Windows on a Debian machine, runs the whole test suite under
# Wine on a virtual X server with a window manager, packs build-windows/TQAnalysis-win64.zip
# (tqan.exe, Data/ with the samples, an empty Results/) and builds the per-user installer
# build-windows/TQAnalysis-win64.msi, which it installs, starts and removes under Wine.
# Exits non-zero when a test fails.
#   scripts/windows.sh                          every step below, in order
#   scripts/windows.sh --tests-only [CTEST...]  only the tests, on the build made before
# Each step is a script of its own in scripts/windows/ and can be run alone.
set -euo pipefail
steps=$(cd "$(dirname "${BASH_SOURCE[0]}")/windows" && pwd)
if [[ ${1:-} == --tests-only ]]; then
    shift
    exec "$steps/tests.sh" "$@"
fi
"$steps/toolchain.sh"  # the Debian packages it needs
"$steps/static-qt.sh"  # a static Qt and giflib for Windows, built once into ~/.cache
"$steps/build.sh"      # the program and its tests
"$steps/tests.sh"      # the tests under Wine
"$steps/pack.sh"       # the portable zip
"$steps/installer.sh"  # the installer
"$steps/tests.sh" --installer # installed, used and removed under Wine
