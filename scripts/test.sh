#!/usr/bin/env bash
# Builds everything and runs every test, once normally and once under AddressSanitizer and
# UndefinedBehaviorSanitizer (the module included, so the host tests load a checked build),
# then the engine, processor and host tests under ThreadSanitizer (the module again included),
# then cross-builds the two Windows DLLs and runs the host tests through each under Wine.
#   test.sh [--no-windows]   (--no-windows: the Linux suites only, for a quicker local run)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=${KQ3_JOBS:-$(nproc)}

windows=true
[ "${1:-}" = "--no-windows" ] && windows=false

if $windows; then
    "$root/scripts/install-packages.sh" --windows
else
    "$root/scripts/install-packages.sh"
fi

# Nothing a test does may reach the user's own files: the settings the editor writes, JUCE's
# and Wine's folders all end up under the build tree.
export HOME="$root/build/home"
mkdir -p "$HOME"

run_suite() {
    local build="$1"; shift
    echo "== $(basename "$build"): configure and build"
    cmake -S "$root" -B "$build" "$@" >/dev/null
    # JUCE's own sources are noisy; show the log only when the build fails.
    if ! cmake --build "$build" --parallel "$jobs" >"$build/build.log" 2>&1; then
        grep -E "error|Error" -A5 "$build/build.log" | head -n 200
        echo "build failed; full log: $build/build.log"
        return 1
    fi
    echo "== $(basename "$build"): tests"
    (cd "$build" && xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure --parallel "$jobs")
}

run_suite "$root/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0" \
    run_suite "$root/build/sanitize" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKQ3_SANITIZE=ON -DKQ3_BUILD_BENCHMARKS=OFF
# Any race ends the test that meets it; tsan.supp lists the ones inside JUCE and the X libraries.
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tests/tsan.supp" \
    run_suite "$root/build/tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKQ3_TSAN=ON -DKQ3_BUILD_BENCHMARKS=OFF

if $windows; then
    "$root/scripts/test-windows.sh" "$root/build/test"
fi
