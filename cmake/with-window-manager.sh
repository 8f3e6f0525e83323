#!/usr/bin/env bash
# Runs a command on the current X display under a window manager (openbox), as on a user's
# desktop: the manager decides which window is active and where the keys go. It is waited for
# before the command starts, and ends with it. A manager that never takes the display fails the
# run before the command starts (the command would judge a desktop without one); one that ends
# during the run is named afterwards with what it said.
set -u
said=$(mktemp -t window-manager.XXXXXX)
openbox >"$said" 2>&1 &
manager=$!
ready=
deadline=$((SECONDS + 120))
while [ "$SECONDS" -lt "$deadline" ]; do
  if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
    ready=1
    break
  fi
  state=$(ps -o stat= -p "$manager" 2>/dev/null)
  [ -n "$state" ] && [ "${state#Z}" = "$state" ] || break
  sleep 0.05
done
if [ -z "$ready" ]; then
  echo "with-window-manager: openbox did not take the display $DISPLAY; it said:" >&2
  cat "$said" >&2
  kill "$manager" 2>/dev/null
  wait "$manager" 2>/dev/null
  rm -f "$said"
  exit 1
fi
"$@"
code=$?
# An ended manager stays until waited for, so its state is asked and not kill -0.
state=$(ps -o stat= -p "$manager" 2>/dev/null)
if [ -n "$state" ] && [ "${state#Z}" = "$state" ]; then
  kill "$manager" 2>/dev/null
  wait "$manager" 2>/dev/null
else
  wait "$manager"
  echo "with-window-manager: openbox ended during the run (status $?); it said:" >&2
  cat "$said" >&2
fi
rm -f "$said"
exit $code
