#!/bin/sh
# Runs a program on the current X display under a window manager, as on a
# user's desktop: starts the window manager given first, runs the rest of the
# command line with TAVILON_WINDOW_MANAGER set (the program waits until the
# manager has taken over the screen), then stops the manager. The manager's
# own messages are shown only when the program fails.
wm="$1"
shift
log=$(mktemp)
"$wm" --sm-disable >"$log" 2>&1 &
pid=$!
TAVILON_WINDOW_MANAGER=1 "$@"
rc=$?
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
if [ "$rc" -ne 0 ] && [ -s "$log" ]; then
    echo "--- $wm:"
    cat "$log"
fi
rm -f "$log"
exit "$rc"
