#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the VST 2 module in Release, installs it into ~/.vst/ and shows what a host sees.
#   build-and-install.sh [--windows]
# With --windows it also cross-builds the 64-bit and 32-bit Windows modules into
# dist/windows-x64/ and dist/windows-x86/.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build/release"

windows=false
[ "${1:-}" = "--windows" ] && windows=true

if $windows; then
    "$root/scripts/install-packages.sh" --windows
else
    "$root/scripts/install-packages.sh"
fi

cmake -S "$root" --preset release >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target KQ3Tarnix_VST kq3_hostinfo

module=$(find "$build" -name "Tarnix KQ-3.so" -path "*VST*" | head -n 1)
mkdir -p "$HOME/.vst"
cp "$module" "$HOME/.vst/"
echo "Installed: $HOME/.vst/Tarnix KQ-3.so"

"$build/tests/host/kq3_hostinfo" "$HOME/.vst/Tarnix KQ-3.so"

if $windows; then
    "$root/scripts/build-windows.sh"
    work=${KQ3_WINDOWS_BUILD:-$root/build/windows}

    for arch in x64 x86; do
        mkdir -p "$root/dist/windows-$arch"
        cp "$(find "$work/$arch/plugin" -name "Tarnix KQ-3.dll" -path "*VST*" | head -n 1)" "$root/dist/windows-$arch/"
        echo "Windows module ($arch): $root/dist/windows-$arch/Tarnix KQ-3.dll"
    done
fi
