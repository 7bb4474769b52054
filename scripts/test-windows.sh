#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds both Windows DLLs with their test host and runs the host tests through each DLL
# under Wine, between two runs of the Linux module's cross-build cases, so that chunks and
# rendered audio are compared in both directions. Run by test.sh after the Linux suites.
#   test-windows.sh [LINUX_BUILD]   (default build/test, which must be built)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work=${KQ3_WINDOWS_BUILD:-$root/build/windows}
linux_build=${1:-$root/build/test}
jobs=${KQ3_JOBS:-$(nproc)}
[ "$jobs" -gt 8 ] && jobs=8

"$root/scripts/build-windows.sh" --tests

# The same settings as the test host's emulator line in tests/host/CMakeLists.txt.
export WINEPREFIX="$work/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
# Without a display Wine cannot create JUCE's message window and asynchronous callbacks never
# arrive; every Wine session ends with its server, so that the next one starts with a display.
in_display() {
    xvfb-run -a -s "-screen 0 1920x1080x24" sh -c '"$@"; status=$?; wineserver -w; exit $status' wine-session "$@"
}

exchange="$work/exchange"
rm -rf "$exchange"
mkdir -p "$exchange"

echo "== linux: chunk and audio for the Windows builds"
KQ3_EXCHANGE="$exchange" ctest --test-dir "$linux_build" -R '^CrossBuild\.' --output-on-failure

if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "== wine: preparing the prefix"
    in_display wine wineboot --init
fi

expect=linux
for arch in x64 x86; do
    echo "== windows-$arch: host tests under Wine"
    KQ3_EXCHANGE="Z:$exchange" KQ3_EXCHANGE_EXPECT="$expect" \
        in_display ctest --test-dir "$work/$arch" --output-on-failure --parallel "$jobs"
    expect="$expect,windows-$arch"
done

echo "== linux: chunks and audio of the Windows builds"
KQ3_EXCHANGE="$exchange" KQ3_EXCHANGE_EXPECT=windows-x64,windows-x86 \
    ctest --test-dir "$linux_build" -R '^CrossBuild\.' --output-on-failure
