#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages that the build and the tests need. With --windows also the
# MinGW-w64 cross compilers, Wine (64 and 32 bit) and what the Windows build takes from Debian's
# source packages (the i386 architecture and a deb-src entry are added if missing).
#   install-packages.sh [--windows]
# When all of it is there it only reads: no apt-get, nothing written under /etc.
set -euo pipefail

windows=false
case "$#:${1:-}" in
    0:) ;;
    1:--windows) windows=true ;;
    *)
        echo "usage: $0 [--windows]" >&2
        exit 2
        ;;
esac

packages=(
    build-essential cmake pkg-config
    juce-modules-source fst-dev libeigen3-dev
    libasound2-dev libfreetype-dev libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev
    libxtst-dev libgl-dev libcurl4-gnutls-dev zlib1g-dev
    fonts-urw-base35 fonts-adf-universalis
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth
    clang-format-14
)

# The posix-thread compilers: the win32-thread ones lack std::mutex, which JUCE needs. Without
# the 32-bit GL drivers the 32-bit editor crashes in JUCE's display code under Wine.
windows_packages=(
    g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix libz-mingw-w64-dev
    dpkg-dev patch googletest
    wine wine64 wine32:i386 libgl1:i386 libglx-mesa0:i386 libgl1-mesa-dri:i386
)

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

needs_update=false

if $windows; then
    packages+=("${windows_packages[@]}")

    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        $sudo dpkg --add-architecture i386
        needs_update=true
    fi

    # apt-get source needs source indexes; mirror the binary entries of Debian's own lists. Apt
    # reads only the .list and .sources files of sources.list.d.
    if ! grep -Eqs '^[[:space:]]*(Types:.*deb-src|deb-src[[:space:]])' \
        /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; then
        if [ -f /etc/apt/sources.list.d/debian.sources ]; then
            sed -E 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
                | $sudo tee /etc/apt/sources.list.d/kq3-deb-src.sources >/dev/null
        else
            grep -E '^[[:space:]]*deb[[:space:]]' /etc/apt/sources.list | sed -E 's/^[[:space:]]*deb[[:space:]]/deb-src /' \
                | $sudo tee /etc/apt/sources.list.d/kq3-deb-src.list >/dev/null
        fi
        needs_update=true
    fi
fi

# Installed, whether held or not.
missing=()
for package in "${packages[@]}"; do
    [ "$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null)" = installed ] || missing+=("$package")
done

[ ${#missing[@]} -eq 0 ] && ! $needs_update && exit 0

export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq

[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
