#!/usr/bin/env bash
# gnome_pad_test.sh KEYFLICK - the pad on GNOME, run inside gnome_session.sh: its window a
# dock on XWayland, its keys through the RemoteDesktop portal and libei, into native foot
# windows that record every byte they receive.  One session for every case (the shell
# takes about two seconds to start): consent pre-seeded in the permission store as GNOME
# keeps it; the cases; then consent refused through GNOME's own dialog.  Prints a line per
# case, names the cases that cannot run on GNOME and why, and fails when any case fails.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
keyflick=$1
artifacts=${2:-}  # where the screenshot is kept, for a person to look at
work=$SESSION_WORK
as_user=$SESSION_AS_USER
user_py() { "$as_user" python3 "$work/bin/gnome_user.py" "$@" >/dev/null; }
failed=0
ok() { echo "ok   $1"; }
fail() {
  echo "FAIL $1"
  # the screen at the first failure, for a person to look at
  if [ "$failed" = 0 ] && [ -n "${artifacts:-}" ]; then
    "$as_user" python3 "$work/bin/screenshot.py" "$work/logs/gnome-failure.png" >/dev/null 2>&1 &&
      cp "$work/logs/gnome-failure.png" "$artifacts/" && echo "     (the screen: $artifacts/gnome-failure.png)"
  fi
  failed=1
}
expect() {  # NAME GOT WANTED
  if [ "$2" = "$3" ]; then ok "$1"; else fail "$1: expected [$3], got [$2]"; fi
}
cannot() { echo "cannot run on GNOME: $1"; }

# The pad as an installed program: the portal finds its desktop entry by the app id, and
# accepts it only when its Exec runs.  Both lie where the session user can read them.
mkdir -p "$work/bin" "$work/logs"
cp "$keyflick" "$work/bin/keyflick"
cp "$here/gnome_user.py" "$here/record_keys.py" "$here/screenshot.py" "$work/bin/"
chmod 0755 "$work/bin" "$work/bin"/*
chmod 0777 "$work/logs"
cat > "$SESSION_HOME/.local/share/applications/keyflick.desktop" <<EOS
[Desktop Entry]
Type=Application
Name=Keyflick
Exec=$work/bin/keyflick
Terminal=false
EOS
chown -R "$SESSION_USER" "$SESSION_HOME/.local/share/applications"

# The profile, in code page 850: "\x82" is e acute.
profile=$work/gnome.kfp
{
  echo "titlebar GNOME pad"
  echo "width 240"
  echo "height 200"
  echo "numb 8"
  echo "rows 4"
  echo "noprompt "
  echo "pause 0"
  echo "string Str 1 0 Hello, GNOME: all 76 keys!!"
  echo "key F1 2 0x3B011006 0x00203B00 0x3B011146 0x00203B00"
  echo "key Up 3 0x48011006 0x001648E0 0x48011146 0x001648E0"
  echo "key PgDn 4 0x51011006 0x001251E0 0x51011146 0x001251E0"
  echo "key Enter 5 0x1C011006 0x001E1C0D 0x1C011146 0x001E1C0D"
  echo "key Esc 6 0x01011006 0x000F011B 0x01011146 0x000F011B"
  printf 'string Acc 7 0 a\x82b\n'
  echo "key F12 8 0x58011006 0x002B8600 0x58011146 0x002B8600"
} > "$profile"
chmod 0644 "$profile"

# A foot target NAME: records into logs/NAME.keys.  foot opens each window centred.
target() {
  rm -f "$work/logs/$1.keys"
  "$as_user" foot --app-id="$1" --title="$1" --window-size-pixels=400x240 \
    python3 "$work/bin/record_keys.py" "$work/logs/$1.keys" >"$work/logs/$1.foot" 2>&1 &
  for _ in $(seq 1 100); do grep -q READY "$work/logs/$1.keys" 2>/dev/null && return 0; sleep 0.05; done
  echo "target $1 did not come up"; cat "$work/logs/$1.foot"; return 1
}
# What a target has received since the mark (its line count).
mark() { wc -l < "$work/logs/$1.keys"; }
since() { tail -n +$(( $2 + 1 )) "$work/logs/$1.keys" | tr -d '\n'; }
# Waits (at most 5 s: the machine may be busy) until the targets, each with its mark
# (T1 M1 [T2 M2]), have received WANTED between them; for WANTED empty, a second in which
# nothing came.
arrive() {
  local wanted=$1 got
  shift
  local n
  for n in $(seq 1 100); do
    got=
    local a=("$@")
    for ((i = 0; i < ${#a[@]}; i += 2)); do got+=$(since "${a[i]}" "${a[i+1]}"); done
    [ -n "$wanted" ] && [ "$got" = "$wanted" ] && break
    [ -z "$wanted" ] && [ "$n" -ge 20 ] && break
    sleep 0.05
  done
}

# The pad NAME with STATE as its state directory; its standard error in logs/NAME.err.
start_pad() {
  "$as_user" env XDG_STATE_HOME="$2" KEYFLICK_TRACE="$work/logs/$1.trace" "$work/bin/keyflick" "$profile" \
    >"$work/logs/$1.out" 2>"$work/logs/$1.err" &
  pad_pid=$!
}
# The pad's window on the X display: its place, and the centre of button N (row-major,
# two columns of four rows in the client below the 22-pixel strip).
pad_geometry() {
  local id
  for _ in $(seq 1 100); do
    id=$("$as_user" xdotool search --onlyvisible --class keyflick 2>/dev/null | head -1)
    [ -n "$id" ] && break
    sleep 0.05
  done
  [ -n "$id" ] || return 1
  eval "$("$as_user" xdotool getwindowgeometry --shell "$id")"
  pad_x=$X pad_y=$Y pad_w=$WIDTH pad_h=$HEIGHT
}
button_at() {  # N -> "X Y"
  local n=$(( $1 - 1 )) top=$(( pad_y + 22 )) bw=$(( (pad_w - 4) / 2 )) bh=$(( (pad_h - 24) / 4 ))
  echo "$(( pad_x + 2 + (n % 2) * bw + bw / 2 )) $(( top + (n / 2) * bh + bh / 2 ))"
}
press() { user_py "move $(button_at "$1")" "click" "sleep 150"; }
focus_target() { user_py "move $1 $2" "click" "sleep 200"; }

# ---- consent pre-seeded: a restore token in the permission store and in the pad's file
state=$SESSION_HOME/.local/state
token=$(cat /proc/sys/kernel/random/uuid)
now=$(( $(date +%s) * 1000000 ))
"$as_user" gdbus call --session -d org.freedesktop.impl.portal.PermissionStore \
  -o /org/freedesktop/impl/portal/PermissionStore -m org.freedesktop.impl.portal.PermissionStore.Set \
  remote-desktop true "$token" "{'keyflick': ['yes']}" \
  "<('GNOME', uint32 1, <(int64 $now, int64 $now, uint32 1, false, @a(uuv) [])>)>" >/dev/null ||
  { fail "the permission store took no token"; exit 1; }
mkdir -p "$state/keyflick"
echo "$token" > "$state/keyflick/remote-desktop-token"
chown -R "$SESSION_USER" "$state"

target t1 || exit 1
focus_target 640 400
start_pad pad "$state"
pad_geometry || { fail "the pad's window did not show"; cat "$work/logs/pad.err"; exit 1; }
sleep 0.3
echo "the pad at ${pad_x},${pad_y}, ${pad_w}x${pad_h}"
if [ -n "$artifacts" ]; then
  "$as_user" python3 "$work/bin/screenshot.py" "$work/logs/gnome-pad.png" >/dev/null && cp "$work/logs/gnome-pad.png" "$artifacts/"
fi
grep -q "display gnome" "$work/logs/pad.trace" && ok "the trace names the GNOME path" ||
  fail "the trace names the GNOME path: $(cat "$work/logs/pad.trace" 2>/dev/null)"
grep -q "consent restored" "$work/logs/pad.trace" && ! grep -q "GNOME now asks" "$work/logs/pad.err" &&
  ok "the restore token spares the dialog" || fail "the restore token spares the dialog: $(cat "$work/logs/pad.err")"
grep -q "the window that has the keyboard focus" "$work/logs/pad.err" && ok "the pad says where the keys go" ||
  fail "the pad says where the keys go"

# A click on the pad leaves the focus on the target: the string lands there.
m=$(mark t1); press 1
arrive "$(printf 'Hello, GNOME: all 76 keys!!' | xxd -p | tr -d '\n')" t1 "$m"
expect "a string at pause 0 into the focused native window" "$(since t1 "$m")" "$(printf 'Hello, GNOME: all 76 keys!!' | xxd -p | tr -d '\n')"
m=$(mark t1); press 2; press 3; press 4; press 5; press 6; press 8
arrive 1b4f501b5b411b5b367e0d1b1b5b32347e t1 "$m"
expect "function, cursor and editing keys" "$(since t1 "$m")" "1b4f501b5b411b5b367e0d1b1b5b32347e"
m=$(mark t1); press 7
arrive 61 t1 "$m"
expect "a character outside the layout stops the string there" "$(since t1 "$m")" "61"
grep -q 'cannot type "é" here' "$work/logs/pad.err" && ok "the character outside the layout is named" ||
  fail "the character outside the layout is named: $(cat "$work/logs/pad.err")"

# Picking: the user's click gives a window the focus, and the keys follow it.
target t2 || exit 1
sleep 0.3
focus_target 640 400   # t2 lies over t1, 50 pixels lower right ... or where foot put it
m1=$(mark t1); m2=$(mark t2); press 2
arrive 1b4f50 t1 "$m1" t2 "$m2"
got1=$(since t1 "$m1") got2=$(since t2 "$m2")
if [ "$got2$got1" = "1b4f50" ]; then ok "pick the active window (the last one clicked)"; else
  fail "pick the active window: t1 [$got1] t2 [$got2]"; fi
# t1 lies behind t2 (foot puts each new window lower right of the last): a click on
# t1's uncovered corner picks it.
focus_target 470 330
m1=$(mark t1); m2=$(mark t2); press 3
arrive 1b5b41 t1 "$m1" t2 "$m2"
got1=$(since t1 "$m1") got2=$(since t2 "$m2")
if [ "$got1$got2" = "1b5b41" ] && [ -z "$got2" ]; then ok "pick an inactive window (the user's click gives it the focus)"; else
  fail "pick an inactive window: t1 [$got1] t2 [$got2]"; fi
cannot "a click on the background is no target: the pad cannot see it, and the keys go to the window that keeps the focus"
cannot "the target closed between presses types nothing: GNOME moves the focus to another window, and the pad cannot tell"

# GNOME ends the session: the user stops it at the remote desktop indicator in the top
# bar (its menu's first item is "Stop"; a click on the indicator itself stops it on
# GNOME 48).  The next press types nothing and says why.
user_py "move 1200 15" "click" "sleep 300"
# Until mutter has ended the pad's session (the test's own "user" holds none between
# its calls), at most 5 s; then t1 gets the focus back from the top bar.
for _ in $(seq 1 50); do
  "$as_user" gdbus introspect --session -d org.gnome.Mutter.RemoteDesktop -o /org/gnome/Mutter/RemoteDesktop/Session \
    2>/dev/null | grep -q "^ \+node " || break
  sleep 0.1
done
# The pad notices it while it waits, before any press: at most 3 s.
ended="ended the pad's remote desktop session"
for _ in $(seq 1 60); do grep -q "$ended" "$work/logs/pad.err" && break; sleep 0.05; done
grep -q "$ended" "$work/logs/pad.err" && ok "a session that GNOME ended is said at once, before any press" ||
  fail "a session that GNOME ended is said at once: $(tail -3 "$work/logs/pad.err")"
focus_target 470 330
m1=$(mark t1); m2=$(mark t2); press 2
arrive "" t1 "$m1" t2 "$m2"
got=$(since t1 "$m1")$(since t2 "$m2")
expect "a session that GNOME ended types nothing" "$got" ""
expect "the end of the session is said once" "$(grep -c "$ended" "$work/logs/pad.err")" 1

# The system menu: the pad's windows on the X display (the frame, and the pull-down
# while it is up).
pad_windows() { "$as_user" xdotool search --onlyvisible --class keyflick 2>/dev/null | wc -l; }
wait_windows() {  # N: at most 3 s
  for _ in $(seq 1 60); do [ "$(pad_windows)" = "$1" ] && return 0; sleep 0.05; done
  return 1
}
# A right click on the pad opens it once the double-click interval has passed; a click
# on the pad outside it closes it (the X server never sees a click on a native window).
user_py "move $(button_at 1)" "click 273" "sleep 100"
wait_windows 2 && ok "a right click on the pad opens its system menu" || fail "a right click on the pad opens its system menu"
user_py "move $(( pad_x + pad_w - 8 )) $(( pad_y + 10 ))" "click" "sleep 100"
wait_windows 1 && ok "a click on the pad outside the system menu closes it" ||
  fail "a click on the pad outside the system menu closes it"
# The strip's control at its left end opens it at once, below the control; its last
# item, "Close", ends the pad.
user_py "move $(( pad_x + 10 )) $(( pad_y + 10 ))" "click" "sleep 100"
if wait_windows 2; then
  ok "the system menu control opens the system menu"
  if [ -n "$artifacts" ]; then
    "$as_user" python3 "$work/bin/screenshot.py" "$work/logs/gnome-menu.png" >/dev/null && cp "$work/logs/gnome-menu.png" "$artifacts/"
  fi
  menu=$("$as_user" xdotool search --onlyvisible --class keyflick 2>/dev/null | while read -r id; do
    eval "$("$as_user" xdotool getwindowgeometry --shell "$id")"
    [ "$X,$Y" != "$pad_x,$pad_y" ] && echo "$X $Y $WIDTH $HEIGHT"; done | head -1)
  read -r mx my mw mh <<<"$menu"
  user_py "move $(( mx + mw / 2 )) $(( my + mh - 8 ))" "click" "sleep 100"
  for _ in $(seq 1 60); do kill -0 "$pad_pid" 2>/dev/null || break; sleep 0.05; done
  if kill -0 "$pad_pid" 2>/dev/null; then fail "the system menu's Close ends the pad"; else
    wait "$pad_pid"; expect "the system menu's Close ends the pad" "$?" 0; fi
else
  fail "the system menu control opens the system menu"
fi

kill "$pad_pid" 2>/dev/null; wait "$pad_pid" 2>/dev/null

# ---- SIGTERM while GNOME's dialog waits for the user: the pad ends at once, and the
# portal drops its request with it (else the dialog of the case below would not be the
# refused pad's own)
state3=$work/state3
mkdir -p "$state3" && chown "$SESSION_USER" "$state3"
start_pad asking "$state3"
for _ in $(seq 1 100); do grep -q "GNOME now asks" "$work/logs/asking.err" && break; sleep 0.05; done
grep -q "its window shows once GNOME has the answer" "$work/logs/asking.err" &&
  ok "the wait for consent is said" || fail "the wait for consent is said: $(cat "$work/logs/asking.err")"
sleep 0.5
kill -TERM "$pad_pid"
for _ in $(seq 1 20); do kill -0 "$pad_pid" 2>/dev/null || break; sleep 0.05; done
if kill -0 "$pad_pid" 2>/dev/null; then fail "SIGTERM during the wait for consent ends the pad at once"; else
  ok "SIGTERM during the wait for consent ends the pad at once"; fi
kill -KILL "$pad_pid" 2>/dev/null; wait "$pad_pid" 2>/dev/null

# ---- consent refused, with a corrupt token file: the pad says both, and types nothing
state2=$work/state2
mkdir -p "$state2/keyflick"
echo "not a token" > "$state2/keyflick/remote-desktop-token"
chown -R "$SESSION_USER" "$state2"
start_pad refused "$state2"
# GNOME 48's dialog, 660x500 centred on 1280x800: Cancel at its top left.  It comes
# after a while, a longer one under load: Cancel is clicked until the pad has its answer.
for _ in $(seq 1 40); do
  sleep 0.5
  user_py "move 360 188" "click" "sleep 200"
  grep -q "did not allow" "$work/logs/refused.err" && break
done
pad_geometry || { fail "the pad's window did not show after the refusal"; cat "$work/logs/refused.err"; }
grep -q "holds no restore token" "$work/logs/refused.err" && ok "a corrupt token file is said" ||
  fail "a corrupt token file is said: $(cat "$work/logs/refused.err")"
grep -q "did not allow Keyflick" "$work/logs/refused.err" && ok "consent refused is said" ||
  fail "consent refused is said: $(cat "$work/logs/refused.err")"
focus_target 640 400
m1=$(mark t1); m2=$(mark t2); press 2
arrive "" t1 "$m1" t2 "$m2"
expect "consent refused types nothing" "$(since t1 "$m1")$(since t2 "$m2")" ""
grep -q "the pad typed nothing" "$work/logs/refused.err" && ok "a press without consent is said" ||
  fail "a press without consent is said"
expect "the corrupt token file is kept" "$(cat "$state2/keyflick/remote-desktop-token")" "not a token"
kill "$pad_pid" 2>/dev/null; wait "$pad_pid" 2>/dev/null
# A sanitizer build reports on standard error: no pad may have said anything of the kind.
if grep -l "Sanitizer\|runtime error" "$work"/logs/*.err >/dev/null 2>&1; then
  fail "a sanitizer report: $(grep -h -A5 "Sanitizer\|runtime error" "$work"/logs/*.err | head -20)"
else
  ok "no sanitizer report from any pad"
fi
exit $failed
