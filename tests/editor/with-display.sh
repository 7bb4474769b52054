#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a GUI test program on the current display, or under xvfb-run when there is none.
# Parallel runs can race for the same free display number; when Xvfb loses that race the
# program never started, so the run is simply tried again.
if [ -n "${DISPLAY:-}" ]; then
    exec "$@"
fi

marker=$(mktemp)
trap 'rm -f "$marker"' EXIT

for attempt in 1 2 3 4 5; do
    rm -f "$marker"
    xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" sh -c ': > "$0"; exec "$@"' "$marker" "$@"
    status=$?
    [ -e "$marker" ] && exit $status
    sleep 0.$attempt
done

echo "with-display.sh: Xvfb did not start" >&2
exit 1
