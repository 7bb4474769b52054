#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds static libpng and libjpeg for one Windows architecture from Debian's own source
# packages (Debian ships no MinGW builds of them), into a prefix inside the build tree.
#   build-windows-deps.sh TOOLCHAIN_FILE SOURCE_DIR BUILD_DIR PREFIX
# SOURCE_DIR is shared by the architectures; the sources are fetched into it once.
set -euo pipefail

toolchain=$1 sources=$2 build=$3 prefix=$4
jobs=${KQ3_JOBS:-$(nproc)}

fetch() {
    local package=$1 directory=$2
    [ -n "$(find "$sources" -maxdepth 1 -type d -name "$directory-*" -print -quit)" ] && return 0

    # The security suite's source may lag behind its binaries; the release's own is enough.
    local codename
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    (cd "$sources" && { apt-get source -qq "$package" || apt-get source -qq "$package/$codename"; }) \
        >"$sources/$package.log" 2>&1 || { cat "$sources/$package.log"; return 1; }
}

mkdir -p "$sources" "$build" "$prefix"
fetch libpng1.6 libpng1.6
fetch libjpeg-turbo libjpeg-turbo

png_source=$(find "$sources" -maxdepth 1 -type d -name "libpng1.6-*" | head -n 1)
jpeg_source=$(find "$sources" -maxdepth 1 -type d -name "libjpeg-turbo-*" | head -n 1)

# Built once per prefix; again when the sources, the toolchain or this script change.
stamp="$prefix/.built"
want="$png_source $jpeg_source $(md5sum "$toolchain" "$(dirname "$toolchain")/mingw-common.cmake" "${BASH_SOURCE[0]}" | cut -d ' ' -f 1 | tr '\n' ' ')"
[ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ] && exit 0

common=(-DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix"
        -DCMAKE_POSITION_INDEPENDENT_CODE=ON)

build_one() {
    local name=$1 source=$2; shift 2
    cmake -S "$source" -B "$build/$name" "${common[@]}" "$@" >"$build/$name.log" 2>&1 \
        && cmake --build "$build/$name" --parallel "$jobs" >>"$build/$name.log" 2>&1 \
        && cmake --install "$build/$name" >>"$build/$name.log" 2>&1 \
        || { tail -n 40 "$build/$name.log"; echo "$name failed; log: $build/$name.log"; return 1; }
}

build_one libpng "$png_source" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF

# No SIMD: it needs NASM and gains nothing for a few embedded pictures.
build_one libjpeg "$jpeg_source" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF

# JUCE compiles its JPEG loader with JPEG_INTERNALS, which makes jpeglib.h include jpegint.h.
cp "$jpeg_source/jpegint.h" "$prefix/include/"

# JUCE includes jpeglib.h inside a namespace of its own and uses that namespace's boolean;
# jconfig.h skips its typedef once windows.h has declared one (the same unsigned char), so
# make it unconditional.
sed -i -e '/^#ifndef __RPCNDR_H__/{N;N;s/^#ifndef __RPCNDR_H__[^\n]*\n\(typedef unsigned char boolean;\)\n#endif[^\n]*/\1/}' \
    "$prefix/include/jconfig.h"
grep -q '^typedef unsigned char boolean;' "$prefix/include/jconfig.h" && ! grep -q __RPCNDR_H__ "$prefix/include/jconfig.h" \
    || { echo "unexpected jconfig.h: $prefix/include/jconfig.h"; exit 1; }

echo "$want" >"$stamp"
