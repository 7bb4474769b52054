#!/usr/bin/env bash
# Builds everything and runs every test, once normally and once under AddressSanitizer and
# UndefinedBehaviorSanitizer (the module included, so the host tests load a checked build).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)

"$root/scripts/install-packages.sh"

run_suite() {
    local build="$1"; shift
    cmake -S "$root" -B "$build" "$@" >/dev/null
    cmake --build "$build" --parallel "$jobs"
    (cd "$build" && xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure --parallel "$jobs")
}

run_suite "$root/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0" \
    run_suite "$root/build/sanitize" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKQ3_SANITIZE=ON -DKQ3_BUILD_BENCHMARKS=OFF
