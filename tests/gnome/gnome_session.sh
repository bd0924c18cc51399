#!/usr/bin/env bash
# gnome_session.sh - runs one command inside its own headless GNOME session: a system bus
# (the one running, or one of its own), a private session bus and runtime directory, and
# gnome-shell --headless --wayland with one virtual monitor of SESSION_OUTPUT (default
# 1280x800) and XWayland.  Waits until the shell says it has started, closes the overview
# that it opens at start and turns off the hot corner, runs the command, ends everything
# it started by its pid, and exits with the command's status.
#
#   tests/gnome/gnome_session.sh COMMAND [ARGS...]
#
# The command runs as the caller (root), with
#   SESSION_DIR      the session user's runtime directory (XDG_RUNTIME_DIR), where the
#                    session's own files live (its bus, its Wayland socket)
#   SESSION_HOME     the session user's home: its XDG_* directories lie below it
#   SESSION_AS_USER  a command that runs its arguments as the session user, with the
#                    session's environment (DISPLAY, WAYLAND_DISPLAY, the bus), in its
#                    home: the session user may be unable to read the build tree, so
#                    what it runs must be copied below SESSION_WORK first
#
# gnome-shell refuses root: the session runs under the system user SESSION_USER (default
# kf-gnome, created when missing).  A root made by debootstrap has /run/systemd/seats,
# which makes gnome-shell rely on logind, which does not run there: the shell runs in a
# private mount namespace with an empty /run/systemd.  A gnome-shell that is missing
# skips the test (77; a failure under CI=true).
set -uo pipefail
if [ $# -eq 0 ]; then
  echo "usage: $0 COMMAND [ARGS...]" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../skip.sh
. "$here/../skip.sh"
need_tool gnome-shell gnome-shell
need_tool dbus-daemon dbus-daemon
need_tool foot foot
need_tool gdbus libglib2.0-bin
python3 -c 'import gi' 2>/dev/null || skip "python3-gi is not installed"
[ "$(id -u)" -eq 0 ] || skip "the GNOME session needs root (it runs gnome-shell as a user of its own)"

user=${SESSION_USER:-kf-gnome}
lock_dir=/run/lock
[ -d "$lock_dir" ] || lock_dir=/tmp
id -u "$user" >/dev/null 2>&1 ||
  flock "$lock_dir/keyflick-session-user.lock" sh -c 'id -u "$1" >/dev/null 2>&1 ||
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$1"' sh "$user"
uid=$(id -u "$user") gid=$(id -g "$user")

work=$(mktemp -d /tmp/kf-gnome-session.XXXXXX)
chmod 0755 "$work"
run=$work/run home=$work/home
mkdir -p "$run" "$home/.config" "$home/.local/share/applications" "$home/.local/state" "$home/.cache"
chmod 0700 "$run"
chown -R "$uid:$gid" "$run" "$home"
mkdir -p /tmp/.X11-unix && chmod 1777 /tmp/.X11-unix
export SESSION_DIR=$run SESSION_HOME=$home SESSION_USER=$user SESSION_WORK=$work
cat > "$work/as-user.sh" <<EOS
#!/usr/bin/env bash
export HOME=$home XDG_RUNTIME_DIR=$run
export XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_STATE_HOME=$home/.local/state XDG_CACHE_HOME=$home/.cache
export DBUS_SESSION_BUS_ADDRESS=unix:path=$run/bus
export XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland XDG_SESSION_DESKTOP=gnome WAYLAND_DISPLAY=wayland-0
export LANG=C.UTF-8 PATH=/usr/local/bin:/usr/bin:/bin
[ -s $run/display ] && export DISPLAY=\$(cat $run/display)
[ -s $run/xauthority ] && export XAUTHORITY=\$(cat $run/xauthority)
cd $home
exec setpriv --reuid=$uid --regid=$gid --clear-groups "\$@"
EOS
chmod 0755 "$work/as-user.sh"
export SESSION_AS_USER=$work/as-user.sh

pids=()
system_bus=
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  # what the shell and the bus started for the session user (portals, foot targets, the pad)
  # (by their runtime directory: another session of the same user may be running)
  ours() { for p in $(pgrep -u "$uid"); do grep -qz "^XDG_RUNTIME_DIR=$run\$" "/proc/$p/environ" 2>/dev/null && echo "$p"; done; }
  for p in $(ours); do kill "$p" 2>/dev/null; done
  sleep 0.5
  for p in $(ours); do kill -9 "$p" 2>/dev/null; done
  if [ -n "$system_bus" ]; then
    # the services the system bus started for the shell (accounts-daemon, colord ...), then the bus
    for p in $(pgrep -P "$system_bus"); do kill "$p" 2>/dev/null; done
    kill "$system_bus" 2>/dev/null
    rm -f /run/dbus/pid /run/dbus/system_bus_socket
  fi
  rm -rf "$work"
}
trap cleanup EXIT

if ! dbus-send --system --dest=org.freedesktop.DBus --print-reply / org.freedesktop.DBus.GetId >/dev/null 2>&1; then
  mkdir -p /run/dbus
  rm -f /run/dbus/pid /run/dbus/system_bus_socket
  system_bus=$(dbus-daemon --system --fork --print-pid) || { echo "gnome_session.sh: no system bus" >&2; exit 1; }
fi
"$SESSION_AS_USER" dbus-daemon --session --address="unix:path=$run/bus" --nofork --nopidfile >"$work/session-bus.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 100); do [ -S "$run/bus" ] && break; sleep 0.05; done

log=$work/gnome-shell.log
shell=(gnome-shell --headless --wayland --virtual-monitor "${SESSION_OUTPUT:-1280x800}")
# The tmpfs must stay inside the namespace: one that turns out shared (it would show
# under the host's view of the root too) is taken down at once, and the session fails.
hide='mount -t tmpfs -o size=1m kf-gnome-nosystemd /run/systemd || exit 1
if grep " /run/systemd " /proc/self/mountinfo | grep -q "shared:"; then
  umount /run/systemd
  echo "gnome_session.sh: /run/systemd cannot be hidden from gnome-shell here without touching the host (the root is no private mount point)" >&2
  exit 1
fi
exec "$@"'
if [ -d /run/systemd/seats ] &&
   ! dbus-send --system --dest=org.freedesktop.login1 --print-reply /org/freedesktop/login1 \
     org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1; then
  # A private mount namespace; inside a chroot, whose root is no mount point of its own,
  # "private" cannot be set and the namespace keeps the propagation it has.
  propagation=private
  unshare -m --propagation private true 2>/dev/null || propagation=unchanged
  unshare -m --propagation "$propagation" sh -c "$hide" sh "$SESSION_AS_USER" "${shell[@]}" >"$log" 2>&1 &
else
  "$SESSION_AS_USER" "${shell[@]}" >"$log" 2>&1 &
fi
pids+=($!)
t0=$(date +%s%N)
ready=0
for _ in $(seq 1 $(( ${SESSION_READY_S:-40} * 20 ))); do
  grep -q "GNOME Shell started" "$log" 2>/dev/null && { ready=1; break; }
  kill -0 "${pids[-1]}" 2>/dev/null || break
  sleep 0.05
done
if [ "$ready" != 1 ]; then
  echo "gnome_session.sh: gnome-shell did not start; its log:" >&2
  tail -30 "$log" >&2
  exit 1
fi
echo "gnome_session.sh: gnome-shell ready after $(( ($(date +%s%N) - t0) / 1000000 )) ms" >&2
grep -o "Using public X11 display :[0-9]*" "$log" | grep -o ":[0-9]*" | head -1 > "$run/display"
ls -t "$run"/.mutter-Xwaylandauth.* 2>/dev/null | head -1 > "$run/xauthority"
chown "$uid:$gid" "$run/display" "$run/xauthority"
"$SESSION_AS_USER" gsettings set org.gnome.desktop.interface enable-hot-corners false
"$SESSION_AS_USER" gdbus call --session -d org.gnome.Shell -o /org/gnome/Shell \
  -m org.freedesktop.DBus.Properties.Set org.gnome.Shell OverviewActive '<false>' >/dev/null
export SESSION_SHELL_LOG=$log
"$@"
