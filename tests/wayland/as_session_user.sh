#!/usr/bin/env bash
# as_session_user.sh - runs a client of the session that tests/wayland/wayland_session.sh made,
# as that session's user, in a clean environment (HOME and XDG_RUNTIME_DIR in
# SESSION_DIR, the session's WAYLAND_DISPLAY and DISPLAY, the system's PATH), in
# SESSION_DIR as its working directory.  It becomes the client (exec), so its process
# id is the client's, and it records that id in SESSION_DIR/clients, so that the
# session ends the client with itself.
#
#   "$SESSION_AS_USER" foot -o workers=1 sh -c 'cat > "$SESSION_DIR/text"' &
#
# --no-record leaves the id out (wayland_session.sh starts sway itself that way).
set -euo pipefail
record=1
if [ "${1:-}" = --no-record ]; then record=0; shift; fi
: "${SESSION_DIR:?as_session_user.sh runs inside tests/wayland/wayland_session.sh}"
if [ "$record" -eq 1 ]; then
  # shellcheck source=../session_helpers.sh
  . "$(dirname "$0")/../session_helpers.sh"
  echo "$$ $(start_time_of $$)" >>"$SESSION_DIR/clients"
fi
cd "$SESSION_DIR"
vars=(HOME="$SESSION_DIR" XDG_RUNTIME_DIR="$SESSION_DIR" PATH=/usr/bin:/bin LANG=C.UTF-8 SESSION_DIR="$SESSION_DIR")
[ -n "${WAYLAND_DISPLAY:-}" ] && vars+=(WAYLAND_DISPLAY="$WAYLAND_DISPLAY")
[ -n "${DISPLAY:-}" ] && vars+=(DISPLAY="$DISPLAY")
if [ "$(id -u)" -eq 0 ]; then
  exec setpriv --reuid="$(id -u "$SESSION_USER")" --regid="$(id -g "$SESSION_USER")" --clear-groups \
    env -i "${vars[@]}" "$@"
fi
exec env -i "${vars[@]}" "$@"
