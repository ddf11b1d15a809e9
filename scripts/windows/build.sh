#!/usr/bin/env bash
# Cross-builds the program and its tests for Windows into $build, with the static Qt and
# giflib of the cache. CTest runs each test program through wine-test.sh.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/env.sh"

step "Building for Windows in $build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-toolchain.cmake" \
    -DCMAKE_PREFIX_PATH="$qt;$giflib" -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$root/scripts/windows/wine-test.sh" -DTQ_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "$jobs"
