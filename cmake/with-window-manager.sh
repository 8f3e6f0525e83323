#!/usr/bin/env bash
# Runs a command on the current X display under a window manager (openbox), as on a user's
# desktop: the manager decides which window is active and where the keys go. It is waited for
# before the command starts, and ends with it. A manager that never takes the display fails the
# run before the command starts (the command would judge a desktop without one); one that ends
# during the run is named afterwards with what it said.
set -u
# The state letter of process $1 (Z once it has ended and is not yet waited for); empty when it
# is gone. Read from /proc, as a fresh system may have no ps.
state_of() {
  local line
  line=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
  line=${line##*) }
  echo "${line%% *}"
}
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
  state=$(state_of "$manager")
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
state=$(state_of "$manager")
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
