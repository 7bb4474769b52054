#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Redraws resources/images/*.png and resources/preview/*.png with our generator.
# Needs JUCE 7 and fonts-urw-base35; the build tree defaults to a temporary folder.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-${TMPDIR:-/tmp}/kq3-artgen-build}
cmake -S "$here/artgen" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target kq3_artwork -j "$(nproc)"
