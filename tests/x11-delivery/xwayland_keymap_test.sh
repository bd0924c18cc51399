#!/usr/bin/env bash
# xwayland_keymap_test.sh - the delivery's keymap changes on an X server that is not
# Xvfb: XWayland in a headless sway (run inside tests/wayland/wayland_session.sh with
# SESSION_XWAYLAND=1).  Characters outside the keymap reach xev through kf-deliver, and
# the whole keymap (keymap_dump) is the same after as before.
#
#   wayland_session.sh xwayland_keymap_test.sh KF_DELIVER KEYMAP_DUMP
#
# XWayland lets in only the session user's clients, who may not read the build tree:
# the two programs run from copies of their own.
set -uo pipefail
[ -n "${DISPLAY:-}" ] || { echo "FAIL: no DISPLAY: run this in a session with SESSION_XWAYLAND=1" >&2; exit 1; }
dir=$(mktemp -d "${TMPDIR:-/tmp}/kf-xwayland.XXXXXX")
xev_pid=""
cleanup() {
  [ -n "$xev_pid" ] && kill "$xev_pid" 2>/dev/null && wait "$xev_pid" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
cp "$1" "$dir/kf-deliver" && cp "$2" "$dir/keymap_dump" || fail "cannot copy the programs"
chmod 755 "$dir" "$dir"/*
as_user() { (cd "$dir" && "$SESSION_AS_USER" "$@"); }

before=$(as_user "$dir/keymap_dump") || fail "keymap_dump could not read the keymap"
as_user stdbuf -oL xev -name kf-xwayland -event keyboard >"$dir/xev.out" 2>&1 &
xev_pid=$!
window=""
for _ in $(seq 200); do
  window=$(sed -n 's/^Outer window is \(0x[0-9a-f]*\).*/\1/p' "$dir/xev.out")
  [ -n "$window" ] && break
  sleep 0.05
done
[ -n "$window" ] || fail "xev did not start"
# é ß Å ñ in code page 850, by XSendEvent; the pad's grace before giving back is kept.
as_user env LANG=C.UTF-8 "$dir/kf-deliver" --mode sendevent --codepage 850 "$window" string '\x82\xE1\x8F\xA4' \
  >"$dir/deliver.out" 2>&1 || fail "kf-deliver: $(cat "$dir/deliver.out")"
[ -s "$dir/deliver.out" ] && fail "kf-deliver said: $(cat "$dir/deliver.out")"
typed() { grep -o 'keysym 0x[0-9a-f]*, [A-Za-z]*' "$dir/xev.out" | awk 'NR % 2 == 1 {print $3}' | tr -d '\n'; }
all_came() { [ "$(typed)" = "eacutessharpAringntilde" ]; }
for _ in $(seq 100); do all_came && break; sleep 0.05; done
all_came || fail "xev got '$(typed)', not eacute ssharp Aring ntilde"
after=$(as_user "$dir/keymap_dump")
[ "$after" = "$before" ] ||
  fail "the keymap was left changed: $(diff <(echo "$before") <(echo "$after") | grep '^[<>]' | head -4)"
echo "XWayland: 4 characters outside the keymap typed, the keymap given back whole"
