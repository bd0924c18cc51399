#!/usr/bin/env bash
# session.sh - runs one command inside its own X session: a fresh Xvfb (1024x768x24,
# on a display number that the server picks free itself) and openbox as the window
# manager.  Waits until both are ready, runs the command with DISPLAY set, ends both,
# and exits with the command's status.
#
#   tests/x11/session.sh COMMAND [ARGS...]
#
# Environment: SESSION_SCREEN (default 1024x768x24), SESSION_DPI (default 96),
# SESSION_NO_WM=1 to run without openbox.  Nothing waits longer than SESSION_READY_S
# (default 20) seconds for a server or the window manager to come up.
set -uo pipefail

if [ $# -eq 0 ]; then
  echo "usage: $0 COMMAND [ARGS...]" >&2
  exit 2
fi

screen=${SESSION_SCREEN:-1024x768x24}
dpi=${SESSION_DPI:-96}
ready_s=${SESSION_READY_S:-20}

work=$(mktemp -d "${TMPDIR:-/tmp}/kf-session.XXXXXX")
xvfb_pid=""
wm_pid=""

stop() {
  # End what this script started, by process id, the window manager first.
  for pid in $wm_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null || continue
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  rm -rf "$work"
}
trap stop EXIT
trap 'exit 130' INT TERM

# Xvfb writes its display number to the pipe once it accepts connections.
mkfifo "$work/displayfd"
Xvfb -displayfd 3 -screen 0 "$screen" -dpi "$dpi" -nolisten tcp -noreset \
  3>"$work/displayfd" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display_number=""
if ! read -r -t "$ready_s" display_number <"$work/displayfd" || [ -z "$display_number" ]; then
  echo "session.sh: Xvfb did not start within ${ready_s} s:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$display_number"
unset XAUTHORITY

if [ "${SESSION_NO_WM:-0}" != 1 ]; then
  # A private configuration home, so that a user's own openbox settings never apply.
  mkdir -p "$work/config"
  XDG_CONFIG_HOME="$work/config" openbox --sm-disable >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  # openbox is ready once it has set _NET_SUPPORTING_WM_CHECK on the root window.
  ready=0
  for _ in $(seq $((ready_s * 20))); do
    if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then
      ready=1
      break
    fi
    kill -0 "$wm_pid" 2>/dev/null || break
    sleep 0.05
  done
  if [ $ready -ne 1 ]; then
    echo "session.sh: openbox did not come up on $DISPLAY within ${ready_s} s:" >&2
    cat "$work/openbox.log" >&2
    exit 1
  fi
fi

"$@"
status=$?
exit $status
