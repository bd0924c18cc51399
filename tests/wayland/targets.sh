# targets.sh - sourced by the Wayland tests and bench/wayland, inside a session of
# tests/wayland/wayland_session.sh: real clients to type into, what they received, where they
# are on the output, and clicks on them as a user's.
#
#   start_text_target NAME   foot running cat into $SESSION_DIR/NAME.text, its terminal
#                            raw, so every byte typed lands in the file at once
#   start_key_target NAME    wev, its key events in $SESSION_DIR/NAME.keys
#   start_pointer            a pointer on the seat (virtual_pointer, $KF_VIRTUAL_POINTER),
#                            without which no client sees a click
# Every wait is a poll with a deadline (wait_until); none sleeps a fixed time.
#
# The caller sets target_pids (a list it may add to) and gets every client started here
# in it; the session ends them all in any case.  need_wayland_tools (with tests/skip.sh
# sourced) skips a test that lacks one of the tools used here.

# shellcheck source=../session_helpers.sh
. "$(dirname "${BASH_SOURCE[0]}")/../session_helpers.sh"
target_pids=${target_pids:-}

need_wayland_tools() {
  need_tool jq jq
  need_tool foot foot
  need_tool wev wev
  need_tool wtype wtype
  need_tool grim grim
  need_tool xev x11-utils
}

# wait_until SECONDS COMMAND...: polls every 20 ms until COMMAND succeeds; fails once
# SECONDS of wall-clock time have passed.
wait_until() {
  local until_us=$(($(now_us) + $1 * 1000000))
  shift
  while :; do
    "$@" && return 0
    [ "$(now_us)" -lt "$until_us" ] || return 1
    sleep 0.02
  done
}

# ---- the compositor's view of the clients ----------------------------------------

# view_json PID: the mapped toplevel of the process, as sway's tree has it.
view_json() {
  swaymsg -t get_tree -r | jq -c --argjson pid "$1" \
    'first(.. | objects | select(.pid? == $pid and (.type == "con" or .type == "floating_con")))' 2>/dev/null
}
# mapped PID: the process has a toplevel that is shown, with a size.
mapped() {
  [ "$(view_json "$1" | jq -r 'select(.visible == true and .rect.width > 0) | .pid' 2>/dev/null)" = "$1" ]
}
# view_rect PID: "X Y W H" of its toplevel on the output.
view_rect() { view_json "$1" | jq -r '"\(.rect.x) \(.rect.y) \(.rect.width) \(.rect.height)"'; }
# focused_pid: the process whose toplevel has the keyboard focus (nothing when none).
focused_pid() { swaymsg -t get_tree -r | jq -r 'first(.. | objects | select(.focused? == true and .pid? != null) | .pid) // empty'; }
has_focus() { [ "$(focused_pid)" = "$1" ]; }
# gone PID: the process has ended and its toplevel is out of the tree.
gone() { ! kill -0 "$1" 2>/dev/null && [ -z "$(view_json "$1")" ]; }

# wait_mapped PID WHAT: waits until the toplevel is shown, or fails the test.
wait_mapped() {
  wait_until 20 mapped "$1" || fail "$2 did not appear (process $1)"
}

# ---- clients -------------------------------------------------------------------

# start_text_target NAME: sets NAME_pid; its text goes to $SESSION_DIR/NAME.text.  The
# terminal is made raw before cat runs: no line editing, no signals, every byte on its
# own (Enter comes as a carriage return).  The file exists once the terminal is ready.
start_text_target() {
  local name=$1 file="$SESSION_DIR/$1.text"
  rm -f "$file"
  "$SESSION_AS_USER" foot -o workers=1 --app-id "kf-$name" --title "kf-$name" \
    sh -c "stty raw -echo && exec cat > \"\$SESSION_DIR/$name.text\"" >"$SESSION_DIR/$name.foot.log" 2>&1 &
  local pid=$!
  target_pids+=" $pid"
  printf -v "${name}_pid" '%s' "$pid"
  wait_mapped "$pid" "the terminal $name"
  wait_until 20 test -e "$file" || fail "the terminal $name did not start cat"
}

# start_key_target NAME: sets NAME_pid; wev's key events go to $SESSION_DIR/NAME.keys.
start_key_target() {
  local name=$1
  "$SESSION_AS_USER" stdbuf -oL wev -f wl_keyboard:key -f wl_keyboard:enter >"$SESSION_DIR/$name.keys" 2>&1 &
  local pid=$!
  target_pids+=" $pid"
  printf -v "${name}_pid" '%s' "$pid"
  wait_mapped "$pid" "the key viewer $name"
}

# start_x_key_target NAME: sets NAME_pid; an X client (xev, through XWayland: run the
# session with SESSION_XWAYLAND=1) whose key events go to $SESSION_DIR/NAME.xkeys.
# Now and then (about one start in forty, loaded, with sway 1.10) sway never maps the
# window of an xev that XWayland has made: such an xev is ended and started again, three
# times at most.
start_x_key_target() {
  local name=$1 pid try
  for try in 1 2 3; do
    "$SESSION_AS_USER" stdbuf -oL xev -geometry 400x300 -event keyboard -event focus >"$SESSION_DIR/$name.xkeys" 2>&1 &
    pid=$!
    target_pids+=" $pid"
    printf -v "${name}_pid" '%s' "$pid"
    wait_until 10 mapped "$pid" && return 0
    echo "the X key viewer $name (process $pid) did not appear in 10 s; starting it again" >&2
    end_pid "$pid"
  done
  fail "the X key viewer $name did not appear (process $pid)"
}

# start_pointer: a pointer device on the seat, until the session ends.
start_pointer() {
  [ -x "${KF_VIRTUAL_POINTER:-}" ] || fail "KF_VIRTUAL_POINTER='${KF_VIRTUAL_POINTER:-}' does not name the virtual_pointer tool"
  "$KF_VIRTUAL_POINTER" >"$SESSION_DIR/pointer.out" 2>&1 &
  pointer_pid=$!
  target_pids+=" $pointer_pid"
  pointer_ready() { grep -q '^ready$' "$SESSION_DIR/pointer.out"; }
  wait_until 10 pointer_ready || fail "no virtual pointer: $(cat "$SESSION_DIR/pointer.out")"
}

# end_targets: ends every client started here (the session would, at its end).
end_targets() {
  local pid
  for pid in $target_pids; do end_pid "$pid"; done
  target_pids=""
}

# ---- the pointer ---------------------------------------------------------------

# point_at X Y: moves the compositor's cursor there, as a user's mouse would.
point_at() { swaymsg -q seat - cursor set "$1" "$2"; }
# click X Y: moves there, presses and releases button 1.
click() {
  point_at "$1" "$2" && swaymsg -q seat - cursor press button1 && swaymsg -q seat - cursor release button1
}
# centre_of PID: "X Y" of the middle of its toplevel.
centre_of() {
  local x y w h
  read -r x y w h <<<"$(view_rect "$1")"
  echo "$((x + w / 2)) $((y + h / 2))"
}
# click_view PID: a click in the middle of its toplevel.
click_view() {
  local x y
  read -r x y <<<"$(centre_of "$1")"
  click "$x" "$y"
}

# ---- a user's own keys -----------------------------------------------------------

# user_keys_until CHECK KEY...: the keys (keysym names) typed by wtype, as a user types
# them, until CHECK (a command) holds: three runs at most, each waiting 5 s for it;
# fails when it never does.  wtype makes a new keyboard for every run, and a client
# that is told of a new keyboard makes its own keyboard for it only then: keys that come
# first are lost to it, the first one or, under load, two (seen with wev and XWayland).
# So each run waits 200 ms after its keyboard is made and begins with a Shift, and a run
# whose keys did not all arrive is typed again.
user_keys_until() {
  local check=$1 try args=()
  shift
  for key in "$@"; do args+=(-k "$key"); done
  for try in 1 2 3; do
    wtype -s 200 -k Shift_L "${args[@]}"
    wait_until 5 "$check" && return 0
  done
  return 1
}

# hold_keyboard NAME: a keyboard on the seat until the session ends (or end_pid
# "$holder_pid"): a wtype that waits an hour before its one key.  A client makes its
# wl_keyboard when the seat first has a keyboard, and keys that a new keyboard sends
# before that are lost to it (seen with foot under load: the first two keys of a wtype
# run, "he QUICK" for "The QUICK").  With a keyboard held, a new one only takes the
# seat over at its first key, keymap first, and nothing is lost.  The terminal NAME
# (start_text_target) has the focus; a "k" typed into it until it arrives shows that
# it has its keyboard (what came is taken in by a mark).
hold_keyboard() {
  local try
  wtype -s 3600000 -k Shift_L >/dev/null 2>&1 &
  holder_pid=$!
  target_pids+=" $holder_pid"
  for try in 1 2 3; do
    wtype -s 200 k
    if wait_until 5 text_has "$1" k; then
      text_mark "$1"
      return 0
    fi
  done
  fail "the terminal $1 got no key from a held keyboard"
}

# ---- what the targets received -------------------------------------------------

# The terminal's file is never truncated under cat (its next write would leave a hole
# of zero bytes): text_mark NAME notes where the file ends now, and text_of NAME is
# what came after the mark (all of it without one).
declare -A text_marks
text_mark() { text_marks[$1]=$(stat -c %s "$SESSION_DIR/$1.text"); }
text_of() { tail -c +$((${text_marks[$1]:-0} + 1)) "$SESSION_DIR/$1.text"; }
# text_is NAME TEXT: what came since the mark is exactly TEXT.
text_is() { [ "$(text_of "$1")" = "$2" ]; }
# text_has NAME TEXT: what came since the mark holds TEXT somewhere.
text_has() { text_of "$1" | grep -qF -- "$2"; }

# key_events NAME: wev's key events, one a line: "pressed KEYSYM" or "released KEYSYM"
# (the keysym names as xkbcommon spells them).
key_events() {
  awk '/wl_keyboard\] key:/ { state = ($0 ~ /\(pressed\)/) ? "pressed" : "released"; want = 1; next }
       want && /sym:/ { print state, $2; want = 0 }' "$SESSION_DIR/$1.keys"
}
# keys_pressed NAME: only the presses, their keysyms in order, one a line.
keys_pressed() { key_events "$1" | awk '$1 == "pressed" {print $2}'; }
# key_seen NAME KEYSYM: a press of KEYSYM has come.
key_seen() { keys_pressed "$1" | grep -qx -- "$2"; }
# presses_at_least NAME N [KEYSYM]: N presses (of KEYSYM) have come.
presses_at_least() { [ "$(keys_pressed "$1" | grep -cx -- "${3:-.*}")" -ge "$2" ]; }
# x_key_events NAME: xev's key events, one a line: "KeyPress KEYCODE KEYSYM" or
# "KeyRelease KEYCODE KEYSYM".
x_key_events() {
  awk '/^Key(Press|Release) event/ { kind = $1; want = 1; next }
       want && /keycode/ { match($0, /keycode [0-9]+/); code = substr($0, RSTART + 8, RLENGTH - 8)
                           match($0, /keysym 0x[0-9a-f]+, [^)]*/); sym = substr($0, RSTART, RLENGTH); sub(/.*, /, "", sym)
                           print kind, code, sym; want = 0 }' "$SESSION_DIR/$1.xkeys"
}
x_keys_pressed() { x_key_events "$1" | awk '$1 == "KeyPress" {print $3}'; }
x_key_seen() { x_keys_pressed "$1" | grep -qx -- "$2"; }
x_presses_at_least() { [ "$(x_keys_pressed "$1" | wc -l)" -ge "$2" ]; }
# x_typed NAME SKIP: the text that xev's key presses after the first SKIP stand for
# (the bytes that XmbLookupString gives, in the session's UTF-8).
x_typed() {
  local hex
  hex=$(awk -v skip="$2" '/^KeyPress event/ { n++; want = (n > skip); next }
          want && /XmbLookupString gives [1-9]/ { sub(/.*bytes: \(/, ""); sub(/\).*/, ""); printf "%s ", $0; want = 0 }' \
        "$SESSION_DIR/$1.xkeys")
  [ -n "$hex" ] && printf '%b' "$(printf '\\x%s' $hex)"
}

# enters NAME: how often the viewer got the keyboard focus.
enters() { grep -ac 'wl_keyboard\] enter' "$SESSION_DIR/$1.keys"; }

# keys_left_down NAME: the keysyms pressed and not released after (nothing when every
# press has its release).  Presses and releases are paired by wev's keycode.
keys_left_down() {
  awk '/wl_keyboard\] key:/ {
         match($0, /key: [0-9]+;/); code = substr($0, RSTART + 5, RLENGTH - 6)
         pressed = ($0 ~ /\(pressed\)/); want = 1; next }
       want && /sym:/ { if (pressed) down[code] = $2; else delete down[code]; want = 0 }
       END { for (c in down) print down[c] }' "$SESSION_DIR/$1.keys"
}
