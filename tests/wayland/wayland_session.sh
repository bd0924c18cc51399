#!/usr/bin/env bash
# wayland_session.sh - runs one command inside its own Wayland session: a headless sway (one
# output HEADLESS-1 of SESSION_OUTPUT, default 1280x800, at 0,0; no borders; the focus
# moves only on a click or a request; no XWayland unless SESSION_XWAYLAND=1) with a
# private runtime directory.  Waits until sway answers on its IPC socket, runs the
# command, ends sway and every client started through as_session_user.sh, and exits
# with the command's status.
#
#   tests/wayland/wayland_session.sh COMMAND [ARGS...]
#
# The command runs as the caller, with WAYLAND_DISPLAY (the socket's full path),
# SWAYSOCK and XDG_RUNTIME_DIR (a directory of the caller's own) set, and with
#   SESSION_DIR      the compositor's runtime directory: the session user's, where its
#                    clients write (readable by the command)
#   SESSION_AS_USER  tests/wayland/as_session_user.sh, which starts a client as the
#                    session user: "$SESSION_AS_USER" foot ... &
#   DISPLAY          XWayland's display, with SESSION_XWAYLAND=1 (X clients run as the
#                    session user: XWayland lets in no other)
#
# SESSION_OUTPUTS=2 gives sway a second output, HEADLESS-2 of the same size at its right;
# SESSION_SWAY_EXTRA holds lines for the end of sway's configuration.
#
# SESSION_COMPOSITOR=labwc runs a headless labwc instead (Debian 13 packages it, Debian 12
# does not): a wlroots compositor without an IPC of its own (no SWAYSOCK), its outputs
# 1280x720 (SESSION_OUTPUTS of them, laid out by labwc itself: read their places from
# xdg-output, wlr-randr), windows undecorated, the focus on a click (SESSION_FFM=1:
# following the mouse), SESSION_LABWC_RULES holding further <windowRule> elements (to
# place the test's windows).  It is ready when its socket answers.
#
# SESSION_COMPOSITOR=weston runs a headless weston instead: a compositor without the
# wlroots protocols (layer shell, foreign toplevels, virtual keyboard), like those of
# GNOME and KDE.  It has no IPC (no SWAYSOCK), and DISPLAY stays as the caller has it,
# so that a session inside an X session (tests/x11/session.sh) offers both.
#
# sway refuses to run as root.  Run by root, the script runs sway and the clients under
# the unprivileged system user SESSION_USER (default kf-wayland, created when missing);
# they may be unable to read the build tree or root's home, so clients are programs
# from the system's paths and write only into SESSION_DIR.  Root itself still connects
# to the compositor's socket.  Nothing waits longer than SESSION_READY_S (default 20)
# seconds for sway to come up.
set -uo pipefail

if [ $# -eq 0 ]; then
  echo "usage: $0 COMMAND [ARGS...]" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../session_helpers.sh
. "$here/../session_helpers.sh"
# A compositor or tool that is not installed skips the test (a failure under CI=true).
# shellcheck source=../skip.sh
. "$here/../skip.sh"
case ${SESSION_COMPOSITOR:-sway} in
  weston) need_tool weston weston ;;
  labwc) need_tool labwc labwc ;;
  *) need_tool sway sway ;;
esac
need_tool wayland-info wayland-utils
[ "${SESSION_XWAYLAND:-0}" = 1 ] && need_tool Xwayland xwayland
export SESSION_OUTPUT=${SESSION_OUTPUT:-1280x800}
output=$SESSION_OUTPUT

# The session's user: the caller, or when that is root an unprivileged system user.
session_user=$(id -un)
if [ "$(id -u)" -eq 0 ]; then
  session_user=${SESSION_USER:-kf-wayland}
  # Sessions that start at once would all make it, and useradd run side by side can
  # overwrite one another's entry: one at a time, under a lock of root's.
  lock_dir=/run/lock
  [ -d "$lock_dir" ] || lock_dir=/tmp
  id -u "$session_user" >/dev/null 2>&1 ||
    flock "$lock_dir/keyflick-session-user.lock" sh -c 'id -u "$1" >/dev/null 2>&1 ||
      useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$1"' sh "$session_user"
  id -u "$session_user" >/dev/null 2>&1 || {
    echo "wayland_session.sh: could not create the system user $session_user for sway, which refuses to run as root" >&2
    exit 1
  }
  # Its files are given by number: its group's entry may not be written yet.
  owner=$(id -u "$session_user"):$(id -g "$session_user")
fi

# The runtime directory lies in /tmp when root runs the script: a TMPDIR under root's
# home would be closed to the session user.
if [ "$(id -u)" -eq 0 ]; then parent=/tmp; else parent=${TMPDIR:-/tmp}; fi
work=$(mktemp -d "$parent/kf-wl-session.XXXXXX")
chmod 0700 "$work"
export SESSION_DIR=$work SESSION_USER=$session_user
export SESSION_AS_USER=$here/as_session_user.sh
# The command's own runtime directory, its own user's: a library that finds another
# user's there (libpulse) complains.  It reaches the compositor by the socket's full path.
mkdir -m 0700 "$work/caller-runtime"
export XDG_RUNTIME_DIR=$work/caller-runtime
if [ "$(id -u)" -eq 0 ] && ! chown "$owner" "$work"; then
  echo "wayland_session.sh: could not give $work to $session_user" >&2
  exit 1
fi
compositor_pid=""

stop() {
  # The clients first, then the compositor, each by its process id.  A client records its id and
  # start time in SESSION_DIR/clients; one whose id now names another process (the
  # start time differs) is left alone.
  local pid started
  if [ -f "$work/clients" ]; then
    while read -r pid started; do
      [ "$(start_time_of "$pid")" = "$started" ] && end_pid "$pid"
    done <"$work/clients"
  fi
  [ -n "$compositor_pid" ] && end_pid "$compositor_pid"
  rm -rf "$work"
}
trap stop EXIT
trap 'exit 130' INT TERM

compositor=${SESSION_COMPOSITOR:-sway}
case $compositor in sway | weston | labwc) ;; *) echo "wayland_session.sh: SESSION_COMPOSITOR is sway, labwc or weston" >&2; exit 2 ;; esac
outputs=${SESSION_OUTPUTS:-1}
xwayland=disable
[ "${SESSION_XWAYLAND:-0}" = 1 ] && [ "$compositor" = sway ] && xwayland=force
# XWayland, run by the session user, makes its socket in /tmp/.X11-unix, which an X
# server run by root would make root's (and an unprivileged user's would not be
# shared): on a fresh machine root makes it as X servers expect it.
if [ "$xwayland" = force ] && [ "$(id -u)" -eq 0 ] && [ ! -d /tmp/.X11-unix ]; then
  install -d -m 1777 /tmp/.X11-unix 2>/dev/null || [ -d /tmp/.X11-unix ]
fi
cat >"$work/sway.conf" <<CONF
output HEADLESS-1 resolution $output position 0,0
$([ "$outputs" -ge 2 ] && echo "output HEADLESS-2 resolution $output position ${output%x*},0")
default_border none
default_floating_border none
focus_follows_mouse $([ "${SESSION_FFM:-0}" = 1 ] && echo yes || echo no)
mouse_warping none
xwayland $xwayland
${SESSION_SWAY_EXTRA:-}
CONF
[ "$(id -u)" -eq 0 ] && chown "$owner" "$work/sway.conf"

if [ "$compositor" = labwc ]; then
  mkdir -p "$work/labwc"
  cat >"$work/labwc/rc.xml" <<XML
<?xml version="1.0"?>
<labwc_config>
  <focus>
    <followMouse>$([ "${SESSION_FFM:-0}" = 1 ] && echo yes || echo no)</followMouse>
    <raiseOnFocus>no</raiseOnFocus>
  </focus>
  <windowRules>
    <windowRule identifier="kf-*" serverDecoration="no"/>
    ${SESSION_LABWC_RULES:-}
  </windowRules>
</labwc_config>
XML
  : >"$work/labwc/environment"
  [ "$(id -u)" -eq 0 ] && chown -R "$owner" "$work/labwc"
  "$SESSION_AS_USER" --no-record env WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
    WLR_HEADLESS_OUTPUTS="$outputs" labwc -C "$work/labwc" >"$work/compositor.log" 2>&1 &
  compositor_pid=$!
  # Ready when its socket is there and it answers a client.
  set_deadline
  ready=0
  while before_deadline && kill -0 "$compositor_pid" 2>/dev/null; do
    socket=$(cd "$work" && compgen -G 'wayland-*' | grep -v '\.lock$' | head -1)
    if [ -n "$socket" ] && WAYLAND_DISPLAY=$work/$socket wayland-info >/dev/null 2>&1; then
      ready=1
      break
    fi
    sleep 0.02
  done
  if [ "$ready" -ne 1 ]; then
    echo "wayland_session.sh: labwc did not come up within ${ready_s} s:" >&2
    cat "$work/compositor.log" >&2
    exit 1
  fi
  export WAYLAND_DISPLAY=$work/$socket
  unset SWAYSOCK DISPLAY
elif [ "$compositor" = weston ]; then
  "$SESSION_AS_USER" --no-record weston --backend=headless-backend.so --socket=wayland-kf \
    --width="${output%x*}" --height="${output#*x}" --idle-time=0 --no-config >"$work/compositor.log" 2>&1 &
  compositor_pid=$!
  # Ready when its socket is there and it answers a client.
  set_deadline
  ready=0
  while before_deadline && kill -0 "$compositor_pid" 2>/dev/null; do
    if [ -S "$work/wayland-kf" ] && WAYLAND_DISPLAY=$work/wayland-kf wayland-info >/dev/null 2>&1; then
      ready=1
      break
    fi
    sleep 0.02
  done
  if [ "$ready" -ne 1 ]; then
    echo "wayland_session.sh: weston did not come up within ${ready_s} s:" >&2
    cat "$work/compositor.log" >&2
    exit 1
  fi
  export WAYLAND_DISPLAY=$work/wayland-kf
  unset SWAYSOCK
else
  "$SESSION_AS_USER" --no-record env WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
    WLR_HEADLESS_OUTPUTS="$outputs" sway -c "$work/sway.conf" >"$work/compositor.log" 2>&1 &
  compositor_pid=$!
  # Ready when the IPC socket is there and sway answers a request on it.
  set_deadline
  ready=0
  while before_deadline && kill -0 "$compositor_pid" 2>/dev/null; do
    sock=$(compgen -G "$work/sway-ipc.*.sock" | head -1)
    if [ -n "$sock" ] && SWAYSOCK=$sock swaymsg -t get_outputs >/dev/null 2>&1; then
      ready=1
      break
    fi
    sleep 0.02
  done
  if [ "$ready" -ne 1 ]; then
    echo "wayland_session.sh: sway did not come up within ${ready_s} s:" >&2
    cat "$work/compositor.log" >&2
    exit 1
  fi
  export SWAYSOCK=$sock
  socket=$(cd "$work" && compgen -G 'wayland-*' | grep -v '\.lock$' | head -1)
  export WAYLAND_DISPLAY=$work/$socket
  if [ -z "$socket" ]; then
    echo "wayland_session.sh: sway made no Wayland socket in $work" >&2
    exit 1
  fi
fi
# The caller must reach the socket too (root does whatever the modes say).
if ! wayland-info >/dev/null 2>&1; then
  echo "wayland_session.sh: $(id -un) cannot connect to the compositor's socket $WAYLAND_DISPLAY" >&2
  exit 1
fi

if [ "$xwayland" = force ]; then
  # sway hands XWayland's display to what it runs: a command of its own writes it down.
  swaymsg -q exec 'echo "$DISPLAY" >"$XDG_RUNTIME_DIR/xwayland-display"'
  display=""
  while before_deadline && kill -0 "$compositor_pid" 2>/dev/null; do
    display=$(cat "$work/xwayland-display" 2>/dev/null)
    # (XWayland lets in its own user alone)
    [ -n "$display" ] && DISPLAY=$display "$SESSION_AS_USER" --no-record xdpyinfo >/dev/null 2>&1 && break
    display=""
    sleep 0.05
  done
  if [ -z "$display" ]; then
    echo "wayland_session.sh: XWayland did not come up within ${ready_s} s:" >&2
    cat "$work/compositor.log" >&2
    exit 1
  fi
  export DISPLAY=$display
elif [ "$compositor" = sway ]; then
  unset DISPLAY
fi

"$@"
status=$?
exit $status
