#!/usr/bin/env bash
# Builds, once, a static qtbase for Windows and giflib (the tests' independent GIF decoder)
# from Debian's sources into the cache folder; a later run finds them there and does nothing.
# Debian's source lists are read into a private folder of apt's: the system's apt
# configuration is left as it was.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"

[[ -f $qt/.complete && -f $giflib/lib/libgif.a ]] && exit 0

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# apt's view of deb-src entries for the same mirrors and suites as the system's binary lists,
# with its own lists and cache, for apt-get source.
apt_dir=$work/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/sources.list.d"
if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
    sed -n '/^Types:/,/^$/p' /etc/apt/sources.list.d/debian.sources | sed 's/^Types:.*/Types: deb-src/' \
        >"$apt_dir/sources.list.d/deb-src.sources"
fi
grep -h '^deb ' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null | sed 's/^deb /deb-src /' \
    >"$apt_dir/sources.list" || true
apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
             -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "APT::Sandbox::User=$(id -un)")
apt_ready=0
# Unpacks a Debian source package into the current folder.
fetch_source() {
    if [[ $apt_ready -eq 0 ]]; then
        step "Reading Debian's source lists (into $apt_dir, for this run only)"
        apt-get "${apt_options[@]}" update >/dev/null
        apt_ready=1
    fi
    apt-get "${apt_options[@]}" source "$1" >/dev/null 2>"$work/source.log" || { cat "$work/source.log" >&2; return 1; }
}

if [[ ! -f $qt/.complete ]]; then
    step "Building a static Qt $qt_version for Windows into $qt (minutes; done once)"
    start=$SECONDS
    # Qt's static build is not relocatable: it is built for its final folder, and a build
    # cut short is started afresh.
    rm -rf "$qt"
    mkdir "$work/qt"
    (cd "$work/qt" && fetch_source qt6-base)
    source_dir=$(find "$work/qt" -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
    mkdir "$work/qt/build"
    (
        cd "$work/qt/build"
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
    echo "Qt built in $((SECONDS - start)) s"
fi

if [[ ! -f $giflib/lib/libgif.a ]]; then
    step "Building giflib for Windows into $giflib"
    mkdir "$work/giflib"
    (cd "$work/giflib" && fetch_source giflib)
    source_dir=$(find "$work/giflib" -maxdepth 1 -type d -name 'giflib-*' | head -n 1)
    rm -rf "$giflib.partial"
    mkdir -p "$giflib.partial/lib" "$giflib.partial/include"
    (
        cd "$source_dir"
        for c in dgif_lib egif_lib gifalloc gif_err gif_font gif_hash openbsd-reallocarray quantize; do
            $triplet-gcc-posix -O2 -c "$c.c" -o "$work/giflib/$c.o"
        done
        $triplet-ar rcs "$giflib.partial/lib/libgif.a" "$work/giflib"/*.o
        cp gif_lib.h "$giflib.partial/include/"
    )
    rm -rf "$giflib"
    mv "$giflib.partial" "$giflib"
fi
