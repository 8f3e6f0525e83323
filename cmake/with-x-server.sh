#!/usr/bin/env bash
# Runs a command on an X server of its own (Xvfb), as xvfb-run does, but on a display the server
# reserves itself: xvfb-run -a picks a number whose lock file it finds missing, and two runs that
# look at once can pick the same one (the second server fails, and its command meets the first's
# desktop). Xvfb -displayfd takes the first display whose socket no other server holds (the
# socket's bind is the reservation, made by the server itself) and names it once it takes
# connections.
#
#   with-x-server.sh WIDTHxHEIGHTxDEPTH command [argument ...]
#
# The server listens on no TCP port and lets in only holders of this run's cookie (DISPLAY and
# XAUTHORITY are set for the command). It ends with the command, also when the command fails or
# the run is stopped by a signal; the command's exit status is the script's. What the command
# left running on the display ends with it.
set -u
if [ $# -lt 2 ]; then
  echo "usage: with-x-server.sh WIDTHxHEIGHTxDEPTH command [argument ...]" >&2
  exit 2
fi
screen=$1
shift
scratch=$(mktemp -d -t x-server.XXXXXX) || exit 1
server=
command=

# The command runs in a process group of its own (setsid below), so that everything it started
# is stopped with it.
stop() {
  if [ -n "$command" ]; then
    kill -TERM -- "-$command" 2>/dev/null
    wait "$command" 2>/dev/null
  fi
  if [ -n "$server" ]; then
    kill -TERM "$server" 2>/dev/null
    wait "$server" 2>/dev/null
  fi
  rm -rf "$scratch"
}
trap stop EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# The server reads every cookie of its file at start, whatever display an entry names; the
# command's entry for the display is added once the number is known.
auth=$scratch/Xauthority
cookie=$(mcookie) || exit 1
: >"$auth"
xauth -q -f "$auth" add :0 . "$cookie" || exit 1

# The server names its display on descriptor 3, a pipe read here; it gets the parent's death
# signal, so that even a run killed outright leaves no server behind. It never resets: a server
# resets when its last client leaves, and a client that came meanwhile was dropped (the window
# manager, when a check of the display left before it came: 3 of 96 starts).
mkfifo "$scratch/display" || exit 1
setpriv --pdeathsig TERM Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset \
  -auth "$auth" 3>"$scratch/display" >"$scratch/server.log" 2>&1 &
server=$!
number=
read -r -t 120 number <"$scratch/display"
if ! [[ "$number" =~ ^[0-9]+$ ]]; then
  echo "with-x-server: Xvfb named no display within 120 s; it said:" >&2
  cat "$scratch/server.log" >&2
  exit 1
fi
xauth -q -f "$auth" add ":$number" . "$cookie" || exit 1

# The command too gets the death signal: a run killed outright stops it as well.
DISPLAY=":$number" XAUTHORITY="$auth" setpriv --pdeathsig TERM setsid "$@" <&0 &
command=$!
wait "$command"
code=$?
# Anything of the command's still running goes with the server.
kill -TERM -- "-$command" 2>/dev/null
command=
exit $code
