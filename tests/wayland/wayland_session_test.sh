#!/usr/bin/env bash
# wayland_session_test.sh - the Wayland tests' harness tried on itself, with wtype as
# the sender of keys: wayland_session.sh passes the command's status through, gives it
# private runtime directories, runs the clients as the session user and ends them with
# itself, with XWayland or weston on request; the helpers of targets.sh see text and
# keys arrive in foot, wev and xev, find the clients' places and click them like a user.
#
#   tests/wayland/wayland_session_test.sh    (KF_VIRTUAL_POINTER names the virtual_pointer tool)
set -uo pipefail
# The texts are compared in UTF-8, whatever locale the caller has.
export LANG=C.UTF-8 LC_ALL=C.UTF-8
here=$(cd "$(dirname "$0")" && pwd)

fail() {
  echo "FAIL (session): $*" >&2
  exit 1
}
# shellcheck source=targets.sh
. "$here/targets.sh"
# shellcheck source=../skip.sh
. "$here/../skip.sh"
need_wayland_tools
need_tool sway sway
need_tool weston weston
need_tool Xwayland xwayland

if [ $# -eq 0 ]; then
  # The status of the command is the session's, whatever it is.
  for want in 0 3 77; do
    "$here/wayland_session.sh" sh -c "exit $want"
    got=$?
    [ "$got" -eq "$want" ] || fail "the command ended with $want, the session with $got"
  done
  # A command that is not there: the session says so and fails.
  "$here/wayland_session.sh" /nonexistent/kf-command 2>/dev/null && fail "a missing command passed"
  outside=$(mktemp -d "${TMPDIR:-/tmp}/kf-session-test.XXXXXX")
  trap 'rm -rf "$outside"' EXIT
  "$here/wayland_session.sh" "$0" --inside "$outside" || exit 1
  # Everything the session started has ended with it, and its directory is gone.
  read -r sway_dir pids <"$outside/started"
  for pid in $pids; do
    kill -0 "$pid" 2>/dev/null && fail "process $pid ($(cat /proc/"$pid"/comm 2>/dev/null)) outlived the session"
  done
  [ -e "$sway_dir" ] && fail "the session's directory $sway_dir is still there"
  echo "session: status passed through, clients ended with the session"
  SESSION_XWAYLAND=1 "$here/wayland_session.sh" "$0" --xwayland || exit 1
  # weston: a compositor of its own, without the wlroots protocols and without IPC.
  SESSION_COMPOSITOR=weston "$here/wayland_session.sh" bash -c \
    '[ -z "${SWAYSOCK:-}" ] && wayland-info | grep -q "wl_compositor" && ! wayland-info | grep -q zwlr_layer_shell_v1' ||
    fail "no weston without the layer shell"
  exit 0
fi

if [ "$1" = --xwayland ]; then
  # An X client of the session user's shows in sway's tree and reads the keys.
  [ -n "${DISPLAY:-}" ] || fail "no DISPLAY with SESSION_XWAYLAND=1"
  start_x_key_target xkeys
  [ "$(view_json "$xkeys_pid" | jq -r .shell)" = xwayland ] || fail "xev is not an XWayland window: $(view_json "$xkeys_pid")"
  # XWayland takes the keymap of wtype's new keyboard in its own time, and under load it
  # has lost a key after the Shift that each run begins with: a run whose first keys
  # went is tried again (three runs at most), and the keys of one run arrive whole.
  x_keys_since() { x_keys_pressed xkeys | tail -n +$((skip + 1)) | grep -v Shift_L | tr '\n' ' '; }
  for try in 1 2 3; do
    skip=$(x_keys_pressed xkeys | wc -l)
    wtype -s 100 -k Shift_L -k F1 -k Escape
    escape_since() { x_keys_since | grep -q Escape; }
    wait_until 10 escape_since || fail "xev saw: $(x_keys_pressed xkeys | tr '\n' ' ')"
    [ "$(x_keys_since)" = "F1 Escape " ] && break
    [ "$try" -lt 3 ] || fail "xev saw: $(x_keys_pressed xkeys | tr '\n' ' ')"
  done
  text='a\"é€ ß'
  for try in 1 2 3; do
    skip=$(x_keys_pressed xkeys | wc -l)
    LC_ALL=C.UTF-8 wtype -s 100 -k Shift_L -- "$text"
    typed_all() { [ "$(x_typed xkeys "$skip")" = "$text" ]; }
    wait_until 10 typed_all && break
    [ "$try" -lt 3 ] || fail "xev read '$(x_typed xkeys "$skip")', not '$text'"
  done
  echo "session (XWayland): xev on $DISPLAY got the keys"
  exit 0
fi

outside=$2

# The environment: a private runtime directory of the session user's, 0700, and one of
# the caller's own.
for var in WAYLAND_DISPLAY SWAYSOCK XDG_RUNTIME_DIR SESSION_DIR SESSION_AS_USER; do
  [ -n "${!var:-}" ] || fail "$var is not set"
done
[ -z "${DISPLAY:-}" ] || fail "DISPLAY is set ($DISPLAY) without XWayland"
[ "$(stat -c '%a %U' "$SESSION_DIR")" = "700 $SESSION_USER" ] ||
  fail "SESSION_DIR: $(stat -c '%a %U' "$SESSION_DIR"), not 700 $SESSION_USER"
[ "$(stat -c '%a %U' "$XDG_RUNTIME_DIR")" = "700 $(id -un)" ] ||
  fail "XDG_RUNTIME_DIR: $(stat -c '%a %U' "$XDG_RUNTIME_DIR"), not 700 $(id -un)"
[ -S "$WAYLAND_DISPLAY" ] || fail "WAYLAND_DISPLAY is not the socket's path: $WAYLAND_DISPLAY"
[ "$(id -u)" -ne 0 ] || [ "$(id -u "$SESSION_USER")" -ne 0 ] || fail "the session user is root"
swaymsg -t get_outputs -r | jq -e '.[] | select(.name == "HEADLESS-1" and .rect == {"x":0,"y":0,"width":1280,"height":800})' \
  >/dev/null || fail "no output HEADLESS-1 of 1280x800 at 0,0: $(swaymsg -t get_outputs -r | jq -c '.[].rect')"
wayland-info >/dev/null || fail "the caller cannot connect to the compositor"

start_text_target text
start_key_target keys
echo "$SESSION_DIR $text_pid $keys_pid $(pgrep -d ' ' -P "$text_pid")" >"$outside/started"
for pid in $text_pid $keys_pid; do
  [ "$(stat -c %U "/proc/$pid")" = "$SESSION_USER" ] || fail "client $pid runs as $(stat -c %U "/proc/$pid")"
done
# Tiled side by side, each half of the output.
read -r tx ty tw th <<<"$(view_rect "$text_pid")"
read -r kx ky kw kh <<<"$(view_rect "$keys_pid")"
[ "$tw" -eq 640 ] && [ "$kw" -eq 640 ] && [ "$th" -eq 800 ] && [ "$tx" -ne "$kx" ] ||
  fail "places: text $tx,$ty ${tw}x$th, keys $kx,$ky ${kw}x$kh"

# No pointer on the seat until the tool makes one; then a click moves the focus.
[ "$(swaymsg -t get_seats -r | jq '.[0].capabilities')" = 0 ] || fail "the seat has devices of its own"
start_pointer
swaymsg -t get_seats -r | jq -e '.[0].capabilities | . % 2 == 1' >/dev/null || fail "the seat offers no pointer"
click_view "$text_pid"
wait_until 10 has_focus "$text_pid" || fail "a click on the terminal did not focus it (focus: $(focused_pid))"

# wtype makes a new virtual keyboard for every run, and the client may miss the first
# keys of a run (it makes its own keyboard for the new one only when the seat tells
# it): each run here waits 200 ms and begins with a Shift, which types nothing if it
# does arrive, and a run whose keys did not all arrive (two lost, under load) is typed
# again, three runs at most.
text='Hello, World! 0123456789 ~`!@#$%^&*()_+-={}[]|\:;"<>?,./ é ß Å ñ'
for try in 1 2 3; do
  text_mark text
  LC_ALL=C.UTF-8 wtype -s 200 -k Shift_L -- "$text"  # (wtype reads its argument in the locale)
  wait_until 10 text_is text "$text" && break
  [ "$try" -lt 3 ] || fail "the terminal got '$(text_of text)', not '$text'"
done

# Keys into wev, by click; each press has its release.
click_view "$keys_pid"
wait_until 10 has_focus "$keys_pid" || fail "a click on the viewer did not focus it"
keys_since() { keys_pressed keys | tail -n +$((skip + 1)) | grep -v Shift_L | tr '\n' ' '; }
for try in 1 2 3; do
  skip=$(keys_pressed keys | wc -l)
  wtype -s 200 -k Shift_L -k F1 -k Escape -k Next -k Up
  up_since() { keys_since | grep -q Up; }
  wait_until 10 up_since || fail "the viewer saw: $(keys_pressed keys | tr '\n' ' ')"
  [ "$(keys_since)" = "F1 Escape Next Up " ] && break
  [ "$try" -lt 3 ] || fail "keys in order: $(keys_pressed keys | tr '\n' ' ')"
done
[ -z "$(keys_left_down keys)" ] || fail "left down: $(keys_left_down keys)"
# ... and nothing of them reached the terminal, which had the text before.
text_is text "$text" || fail "keys for the viewer reached the terminal: '$(text_of text)'"

# A screenshot of the output can be taken.
grim "$SESSION_DIR/shot.png" && [ -s "$SESSION_DIR/shot.png" ] || fail "grim took no screenshot"

# A client that ends leaves the tree.
end_pid "$keys_pid"
wait_until 10 gone "$keys_pid" || fail "the viewer's toplevel stayed after it ended"
echo "session (inside): environment, clients, clicks, text and keys as expected"
