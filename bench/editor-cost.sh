#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# CPU cost of our plug-in and of IEM's OmniCompressor side by side in one run, each loaded
# alone in our benchmark host on one private Xvfb: editor open (meters moving, effEditIdle
# every 20 ms) and editor closed, audio in real time at 48 kHz in blocks of 512.
#
#     bench/editor-cost.sh BUILD_TREE [SECONDS [MODULE...]]
#
# BUILD_TREE is a tree with kq3_editor_cost built (cmake --preset test, then
# cmake --build build/test --target kq3_editor_cost). Needs xvfb and, for the comparison,
# Debian's iem-plugin-suite-vst (its row is left out without it). Further modules, an earlier
# build of ours for one, are measured after these two.
set -eu
tree=${1:?usage: editor-cost.sh BUILD_TREE [SECONDS [MODULE...]]}
seconds=${2:-30}
shift $(( $# < 2 ? $# : 2 ))
ours=$(find "$tree/plugin" -path '*/VST/*.so' | head -n 1)
theirs=/usr/lib/x86_64-linux-gnu/iem-plugin-suite/vst/libOmniCompressor.so
home=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null; rm -rf "$home"' EXIT

# A display of our own, so that nothing else draws on the X server we measure.
exec 3>"$home/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
while [ ! -s "$home/display" ]; do sleep 0.1; done
export DISPLAY=:$(cat "$home/display")
export HOME="$home"

# Percent of one core. "Outside audio + X" is what the editor and the message loop cost: the
# process without its audio thread, plus the X server.
printf '| Plug-in | Editor | Process %% | Audio thread %% | Rest of process %% | X server %% | Process + X %% | Outside audio + X %% | Wake-ups/s outside audio |\n'
printf '|---|---|---|---|---|---|---|---|---|\n'
for module in "$ours" "$theirs" "$@"; do
    [ -f "$module" ] || continue
    for state in open closed; do
        "$tree/bench/kq3_editor_cost" "$module" "$seconds" "$state" "$xvfb" 2>/dev/null |
            awk -F '\t' '{ printf "| %s | %s | %s | %s | %s | %s | %s | %.2f | %s |\n", $1, $2, $3, $4, $5, $6, $7, $5 + $6, $8 }'
    done
done
