#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the format, then builds everything and runs every test, once normally and once under
# AddressSanitizer and UndefinedBehaviorSanitizer (the module included, so the host tests load a
# checked build), then the engine, processor and host tests under ThreadSanitizer (the module
# again included), then cross-builds the two Windows DLLs and runs the host tests through each
# under Wine.
#   test.sh [--no-windows | --only test|sanitize|tsan|windows]
# --no-windows: the Linux trees only, for a quicker local run. --only: one of them alone; windows
# also builds the normal tree (its cross-build cases exchange chunks and audio with the DLLs) but
# runs none of its other suites. In every mode the format is checked before anything builds, and
# packages are installed only when one is missing (install-packages.sh).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=${KQ3_JOBS:-$(nproc)}

usage() {
    echo "usage: $0 [--no-windows | --only test|sanitize|tsan|windows]" >&2
    exit 2
}

trees=(test sanitize tsan windows)
case "$#:${1:-}" in
    0:) ;;
    1:--no-windows) trees=(test sanitize tsan) ;;
    2:--only)
        case "$2" in
            test | sanitize | tsan | windows) trees=("$2") ;;
            *) usage ;;
        esac
        ;;
    *) usage ;;
esac

runs() { [[ " ${trees[*]} " == *" $1 "* ]]; }

if runs windows; then
    "$root/scripts/install-packages.sh" --windows
else
    "$root/scripts/install-packages.sh"
fi

# Nothing a test does may reach the user's own files: the settings the editor writes, JUCE's
# and Wine's folders all end up under the build tree.
export HOME="$root/build/home"
mkdir -p "$HOME"

# Every C++ source of ours keeps the one format of .clang-format (FST's forwarding headers are
# FST's layout); an unformatted file ends the run before anything builds. The formatter is pinned to
# Debian 12's major version: another one lays out the same rules differently.
echo "== format"
find "$root"/dsp "$root"/processor "$root"/editor "$root"/plugin "$root"/resources/artgen "$root"/tests "$root"/bench \
    \( -name '*.cpp' -o -name '*.h' \) -not -path "$root/plugin/vst2sdk/*" -print0 \
    | xargs -0 clang-format-14 --dry-run --Werror

# One tree per configure preset of CMakePresets.json; all its targets, or those named.
build_tree() {
    local preset="$1" build="$2"
    shift 2
    local targets=()
    [ $# -eq 0 ] || targets=(--target "$@")
    echo "== $(basename "$build"): configure and build"
    cmake -S "$root" --preset "$preset" >/dev/null
    # JUCE's own sources are noisy; show the log only when the build fails.
    if ! cmake --build "$build" --parallel "$jobs" "${targets[@]}" >"$build/build.log" 2>&1; then
        grep -E "error|Error" -A5 "$build/build.log" | head -n 200
        echo "build failed; full log: $build/build.log"
        return 1
    fi
}

run_suite() {
    local preset="$1" build="$2"
    build_tree "$preset" "$build"
    echo "== $(basename "$build"): tests"
    (cd "$build" && xvfb-run -a -s "-screen 0 1920x1080x24" ctest --output-on-failure --parallel "$jobs")
}

if runs test; then
    run_suite test "$root/build/test"
elif runs windows; then
    build_tree test "$root/build/test" KQ3Tarnix_VST kq3_host_tests
fi

if runs sanitize; then
    ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" \
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0" \
        run_suite sanitize "$root/build/sanitize"
fi

# Any race ends the test that meets it; tsan.supp lists the ones inside JUCE and the X libraries.
if runs tsan; then
    TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tests/tsan.supp" \
        run_suite thread-sanitize "$root/build/tsan"
fi

if runs windows; then
    "$root/scripts/test-windows.sh" "$root/build/test"
fi
