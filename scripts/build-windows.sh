#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds the 64-bit and 32-bit Windows VST 2 modules with Debian's MinGW-w64 into
# build/windows/x64 and build/windows/x86; with --tests also the Windows test host programs
# and the engine's golden-output tests.
# Everything it fetches or generates stays under build/windows (KQ3_WINDOWS_BUILD names another
# folder; KQ3_JOBS limits the parallel jobs).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work=${KQ3_WINDOWS_BUILD:-$root/build/windows}
jobs=${KQ3_JOBS:-$(nproc)}

targets=(KQ3Tarnix_VST)
tests=OFF
if [ "${1:-}" = "--tests" ]; then
    targets+=(kq3_hostinfo kq3_host_tests kq3_dsp_golden_tests)
    tests=ON
fi

# Debian's JUCE modules, copied into the build tree with our patches, and a JUCE config that
# points at the copy. Debian's own config also refuses a 32-bit build (its version file
# records 64 bit); the copy has no version file.
make_juce_overlay() {
    local overlay="$work/juce" debian_config
    debian_config=$(dirname "$(find /usr/lib -path '*/cmake/JUCE-*/JUCEConfig.cmake' | head -n 1)")
    local stamp="$overlay/.made"
    local want
    want="$(cat "$root"/cmake/patches/juce-*.patch | md5sum) $(dpkg-query -W -f='${Version}' juce-modules-source-data)"
    [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ] && return 0

    rm -rf "$overlay"
    mkdir -p "$overlay/cmake"
    cp -r /usr/share/juce/modules "$overlay/modules"
    for patch in "$root"/cmake/patches/juce-*.patch; do
        patch -s -p1 -d "$overlay/modules" <"$patch"
    done
    cp "$debian_config"/LV2_HELPER*.cmake "$overlay/cmake/"
    sed "s#/usr/share/juce/modules#$overlay/modules#g" "$debian_config/JUCEConfig.cmake" >"$overlay/cmake/JUCEConfig.cmake"
    echo "$want" >"$stamp"
}

# The windows-x64 and windows-x86 configure presets of CMakePresets.json; the paths are given
# again so that KQ3_WINDOWS_BUILD can move the whole tree.
build_arch() {
    local arch=$1 toolchain=$2
    local tree="$work/$arch" prefix="$work/deps/$arch/prefix"

    echo "== windows-$arch: libraries"
    "$root/scripts/build-windows-deps.sh" "$toolchain" "$work/sources" "$work/deps/$arch/build" "$prefix"

    echo "== windows-$arch: configure and build"
    mkdir -p "$tree"
    cmake -S "$root" --preset "windows-$arch" -B "$tree" \
        -DKQ3_WINDOWS_DEPS="$prefix" -DJUCE_DIR="$work/juce/cmake" -DKQ3_WINEPREFIX="$work/wine" \
        -DKQ3_BUILD_TESTS="$tests" >"$tree/configure.log" 2>&1 \
        || { tail -n 40 "$tree/configure.log"; echo "configure failed; log: $tree/configure.log"; return 1; }
    # JUCE's own sources are noisy; show the log only when the build fails.
    if ! cmake --build "$tree" --parallel "$jobs" --target "${targets[@]}" >"$tree/build.log" 2>&1; then
        grep -E "error|Error" -A5 "$tree/build.log" | head -n 200
        echo "build failed; full log: $tree/build.log"
        return 1
    fi
}

make_juce_overlay
build_arch x64 "$root/cmake/toolchains/mingw-x86_64.cmake"
build_arch x86 "$root/cmake/toolchains/mingw-i686.cmake"
