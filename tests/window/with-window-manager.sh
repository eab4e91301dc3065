#!/bin/sh
# Runs a program on the current X display under a window manager, as on a
# user's desktop: starts the window manager given first, runs the rest of the
# command line with TAVILON_WINDOW_MANAGER set (the program waits until the
# manager has taken over the screen), then stops the manager. The manager's
# own messages are shown only when the program fails.
#
# On a busy machine the display may refuse the manager's first connection
# although the X server has said it is ready; a manager that ends before the
# program is started again.
wm="$1"
shift
log=$(mktemp)

keep_manager() {
    child=
    trap 'kill "$child" 2>/dev/null; wait "$child" 2>/dev/null; exit 0' TERM
    while :; do
        "$wm" --sm-disable &
        child=$!
        wait "$child"
        sleep 0.2
    done
}

keep_manager >"$log" 2>&1 &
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
