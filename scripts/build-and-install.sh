#!/usr/bin/env bash
# Builds the VST 2 module in Release, installs it into ~/.vst/ and shows what a host sees.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build/release"

"$root/scripts/install-packages.sh"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKQ3_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target KQ3Tarnix_VST kq3_hostinfo

module=$(find "$build" -name "Tarnix KQ-3.so" -path "*VST*" | head -n 1)
mkdir -p "$HOME/.vst"
cp "$module" "$HOME/.vst/"
echo "Installed: $HOME/.vst/Tarnix KQ-3.so"

"$build/tests/host/kq3_hostinfo" "$HOME/.vst/Tarnix KQ-3.so"
