#!/usr/bin/env bash
# Runs a command on the current X display under a window manager (openbox), as on a user's
# desktop: the manager decides which window is active and where the keys go. It is waited for
# before the command starts, and ends with it.
set -u
openbox >/dev/null 2>&1 &
manager=$!
for _ in $(seq 1 400); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done
"$@"
code=$?
kill "$manager" 2>/dev/null
wait "$manager" 2>/dev/null
exit $code
