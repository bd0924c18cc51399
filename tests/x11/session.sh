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
#
# openbox counts as up only once it manages a window: a probe window (xev's) is
# mapped, and the session is ready when the probe has WM_STATE.  openbox announces
# itself (_NET_SUPPORTING_WM_CHECK) at the very start of its start-up, and a window
# mapped in the next moments could stay unmanaged for good.
set -uo pipefail

if [ $# -eq 0 ]; then
  echo "usage: $0 COMMAND [ARGS...]" >&2
  exit 2
fi

# shellcheck source=../session_helpers.sh
. "$(dirname "$0")/../session_helpers.sh"
screen=${SESSION_SCREEN:-1024x768x24}
dpi=${SESSION_DPI:-96}

work=$(mktemp -d "${TMPDIR:-/tmp}/kf-session.XXXXXX")
xvfb_pid=""
wm_pid=""
probe_pid=""

stop() {
  # End what this script started, by process id, the window manager first.
  for pid in $probe_pid $wm_pid $xvfb_pid; do end_pid "$pid"; done
  rm -rf "$work"
}
trap stop EXIT
trap 'exit 130' INT TERM

# The wait for the window manager ends at a deadline SESSION_READY_S seconds after it
# began (set_deadline), however slowly the polls run.
# wm_manages_probe: maps a probe window, waits until the window manager has given it
# WM_STATE, and destroys it.  While the probe waits, a property of the root window is
# changed every quarter second: an event that wakes a manager whose events sit read
# but unhandled.  Fails when openbox ends or the deadline passes first.
wm_manages_probe() {
  local window="" n=0 managed=1
  stdbuf -oL xev -name kf-session-probe -geometry 8x8+0+0 -event structure >"$work/probe.out" 2>&1 &
  probe_pid=$!
  while before_deadline && kill -0 "$probe_pid" 2>/dev/null; do
    window=$(sed -n 's/^Outer window is \(0x[0-9a-f]*\).*/\1/p' "$work/probe.out")
    [ -n "$window" ] && break
    sleep 0.01
  done
  if [ -n "$window" ]; then
    managed=0
    while before_deadline && kill -0 "$wm_pid" 2>/dev/null; do
      if xprop -id "$window" WM_STATE 2>/dev/null | grep -q "window state"; then
        managed=1
        break
      fi
      n=$((n + 1))
      [ $((n % 5)) -eq 0 ] && xprop -root -format _KF_SESSION_WAKE 32c -set _KF_SESSION_WAKE "$n" 2>/dev/null
      sleep 0.05
    done
  fi
  kill "$probe_pid" 2>/dev/null
  wait "$probe_pid" 2>/dev/null
  probe_pid=""
  # gone from the server too before the command looks at the windows
  if [ -n "$window" ]; then
    while before_deadline && xwininfo -id "$window" >/dev/null 2>&1; do sleep 0.01; done
  fi
  [ -n "$window" ] && [ "$managed" -eq 1 ]
}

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
# keyflick runs on Wayland when WAYLAND_DISPLAY names a compositor: here it runs on
# this X display alone, also when the tests are started from a Wayland desktop.
unset WAYLAND_DISPLAY KEYFLICK_DISPLAY

if [ "${SESSION_NO_WM:-0}" != 1 ]; then
  # A private configuration home, so that a user's own openbox settings never apply.
  mkdir -p "$work/config"
  XDG_CONFIG_HOME="$work/config" openbox --sm-disable >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  set_deadline
  if ! wm_manages_probe; then
    echo "session.sh: openbox did not manage a window on $DISPLAY within ${ready_s} s:" >&2
    cat "$work/openbox.log" >&2
    exit 1
  fi
fi

"$@"
status=$?
exit $status
