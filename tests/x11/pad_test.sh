#!/usr/bin/env bash
# pad_test.sh - the pad on a real X display, observed with xprop, xwininfo, xdotool
# and ImageMagick as a user's tools would see it.  Run inside session.sh:
#
#   session.sh pad_test.sh KEYFLICK ARTIFACT_DIR CASE
#
# Every wait is a bounded poll (wait_until) on what it waits for; the one fixed sleep
# (double_click) gives a menu that must not open the time to show.
set -uo pipefail

keyflick=$1
artifacts=$2
case_name=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/kf-pad-test.XXXXXX")
pad_pid=""
helper_pids=""  # other clients a case started (targets, grab holders), ended with it
# Whatever path a case ends by (a failure anywhere), every process it started and that
# still runs is ended: the pad, the clients it named, and any other job of this script
# (a second pad whose id a case no longer holds).  Only children not yet waited for are
# named by jobs, so no process of anyone else can be hit.
cleanup() {
  [ -n "$pad_pid" ] && kill "$pad_pid" 2>/dev/null && wait "$pad_pid" 2>/dev/null
  local pid
  for pid in $helper_pids; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; done
  for pid in $(jobs -p); do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL ($case_name): $*" >&2
  if [ -s "$pad_stderr" ]; then echo "--- keyflick's standard error:" >&2; cat "$pad_stderr" >&2; fi
  exit 1
}

# wait_until SECONDS COMMAND...: polls every 50 ms until COMMAND succeeds.
wait_until() {
  local tries=$(($1 * 20))
  shift
  for _ in $(seq "$tries"); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}

# Each pad that a case starts writes its standard error into a file of its own
# ($pad_stderr, made by next_stderr): a file truncated while an earlier pad may still
# write to it would get a hole of NUL bytes there, which reads as output.
pad_stderr=$work/stderr.0 stderr_n=0
next_stderr() { stderr_n=$((stderr_n + 1)); pad_stderr=$work/stderr.$stderr_n; }
# stderr_looked_at: the case has looked at what the pads said, and it was expected: the
# check at the end looks at a file of its own, which no pad writes to.
stderr_looked_at() { next_stderr; }

# start_pad [PROFILE_TEXT]: runs the pad, with a profile holding the text if given.
start_pad() {
  next_stderr
  local args=()
  if [ $# -gt 0 ]; then
    printf '%b' "$1" >"$work/pad.kfp"
    args=("$work/pad.kfp")
  fi
  # SIGINT in force, as for a pad started from a terminal (a script's background job
  # would start with it ignored, and the pad keeps a signal ignored).
  env --default-signal=INT "$keyflick" "${args[@]}" >"$work/stdout" 2>"$pad_stderr" &
  pad_pid=$!
}

viewable() { xwininfo -id "$1" 2>/dev/null | grep -q "Map State: IsViewable"; }
window_type() { xprop -id "$1" _NET_WM_WINDOW_TYPE 2>/dev/null | sed -n 's/.* = //p'; }

# Our viewable top-levels of one kind: frame, dialog or popup.
windows_of() {
  local kind=$1 id type
  for id in $(xdotool search --onlyvisible --class '^Keyflick$' 2>/dev/null); do
    type=$(window_type "$id")
    case "$kind:$type" in
      frame:) echo "$id" ;;
      dialog:*DIALOG*) echo "$id" ;;
      popup:*POPUP_MENU*) echo "$id" ;;
    esac
  done
}
one_of() { [ "$(windows_of "$1" | wc -l)" -eq 1 ]; }
# The keyboard focus is on the one window of that kind (a box or the menu takes it
# once it has seen itself mapped: keys pressed before would go elsewhere).
focused_one_of() { one_of "$1" && [ "$(xdotool getwindowfocus 2>/dev/null)" = "$(windows_of "$1")" ]; }
none_of() { [ "$(windows_of "$1" | wc -l)" -eq 0 ]; }

# wait_frame: waits for the pad's frame and sets $frame.
wait_frame() {
  wait_until 20 one_of frame || fail "the pad's window did not appear"
  frame=$(windows_of frame)
}

size_of() { xwininfo -id "$1" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}'; }
size_is() { [ "$(size_of "$1")" = "$2" ]; }

# The client (the frame's one child) and the geometry WxH+X+Y of its children, sorted.
client_of() { xwininfo -children -id "$1" | awk '/^ +0x/{print $1; exit}'; }
button_cells() {
  xwininfo -children -id "$1" | awk '/^ +0x/{print $(NF-1)}' | sort
}
expected_cells() {  # W H ROWS COLS COUNT: the grid's cells, top-left first
  local cw=$(($1 / $4)) ch=$(($2 / $3)) n
  for n in $(seq 0 $(($5 - 1))); do
    echo "${cw}x${ch}+$(((n % $4) * cw))+$(((n / $4) * ch))"
  done | sort
}

# end_selection: the pad starts choosing its target; a click on the desktop ends it.
end_selection() {
  xdotool mousemove 1000 740 click 1
}

# The colour of one pixel of a window, as #RRGGBB.
pixel_of() {
  import -window "$1" -crop "1x1+$2+$3" +repage -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-F]\{6\}' | head -1
}
pixel_is() { [ "$(pixel_of "$1" "$2" "$3")" = "$4" ]; }

# open_menu: right-clicks the pad's client and waits for the pull-down.
open_menu() {
  local client
  client=$(client_of "$frame")
  xdotool mousemove --window "$client" 20 20 click 3
  wait_until 10 focused_one_of popup || fail "the system menu did not open with the keyboard"
}

wait_exit() {  # waits for the pad to end; its status in $status
  wait_until 20 bash -c "! kill -0 $pad_pid 2>/dev/null" || fail "the pad did not end"
  wait "$pad_pid"
  status=$?
  pad_pid=""
}

# ---- the cases ----------------------------------------------------------------

# The width of the title's text in the window manager's title bar of the frame: the
# ink's bounding box in the middle of the bar, between openbox's icon on the left and
# its buttons on the right (52 pixels from either edge), in the rows of its text.
title_ink_width() {
  local deco w
  deco=$(xwininfo -tree -id "$1" | awk '/Parent window id/{print $4}')
  w=$(xwininfo -id "$deco" | awk '/Width:/{print $2}')
  import -window "$deco" png:- 2>/dev/null |
    convert - -crop "$((w - 108))x12+54+4" +repage -fuzz 25% -trim -format '%w' info: 2>/dev/null
}

# Class, title, size, process, protocols and hints of the frame, for the built-in
# pad (after its prompt) and for a profile's own title and size.  The built-in pad is
# wider than its 120 pixels, as wide as its title needs in the title bar: the title's
# ink is as wide there as in a frame of 300 pixels, where it surely shows whole.
case_window() {
  local profile title w h whole
  start_pad 'noprompt \nwidth 300\n'
  wait_frame
  # The window manager draws the title a moment after the map: its ink is read once
  # two readings in a row agree on some.
  local last=""
  title_drawn() {
    whole=$(title_ink_width "$frame")
    [[ $whole =~ ^[0-9]+$ ]] && [ "$whole" -gt 1 ] && [ "$whole" = "$last" ] && return 0
    last=$whole
    return 1
  }
  wait_until 10 title_drawn || fail "the title bar shows no title (ink $whole pixels wide)"
  kill "$pad_pid"; wait "$pad_pid" 2>/dev/null; pad_pid=""
  wait_until 10 none_of frame || fail "the ended pad's window stayed"
  while IFS='|' read -r profile title w h; do
    start_pad ${profile:+"$profile"}
    if [ -z "$profile" ]; then
      wait_until 20 focused_one_of dialog || fail "no target prompt"
      xdotool key Return
    fi
    wait_frame
    xprop -id "$frame" WM_CLASS | grep -qx 'WM_CLASS(STRING) = "keyflick", "Keyflick"' || fail "WM_CLASS: $(xprop -id "$frame" WM_CLASS)"
    # The title is set, and the built-in pad widened for it, once the frame is up.
    named() { if [ -z "$title" ]; then grep -qE '= ("")?$'; else grep -qF "= \"$title\""; fi; }
    both_named() { xprop -id "$frame" _NET_WM_NAME | named && xprop -id "$frame" WM_NAME | named; }
    wait_until 10 both_named || fail "_NET_WM_NAME: $(xprop -id "$frame" _NET_WM_NAME), WM_NAME: $(xprop -id "$frame" WM_NAME)"
    if [ "$w" = title ]; then
      local fw
      widened() { fw=$(size_of "$frame"); fw=${fw%x*}; [ "$fw" -gt 120 ] && [ "$(size_of "$frame")" = "${fw}x${h}" ]; }
      wait_until 10 widened || fail "size $(size_of "$frame"), not wider than 120 x $h"
      title_shows_whole() { [ "$(title_ink_width "$frame")" = "$whole" ]; }
      wait_until 10 title_shows_whole || fail "the title's ink is $(title_ink_width "$frame") pixels wide in a frame of $fw, $whole in one of 300"
      echo "the built-in pad is $fw pixels wide: its title shows whole ($whole pixels of ink)"
    else
      wait_until 10 size_is "$frame" "${w}x${h}" || fail "size $(size_of "$frame"), not ${w}x${h}"
    fi
    xprop -id "$frame" _NET_WM_PID | grep -q "= $pad_pid\$" || fail "_NET_WM_PID: $(xprop -id "$frame" _NET_WM_PID)"
    xprop -id "$frame" WM_PROTOCOLS | grep -q WM_DELETE_WINDOW || fail "no WM_DELETE_WINDOW"
    xprop -id "$frame" WM_HINTS | grep -q "accepts input or input focus: False" || fail "the pad would take the focus"
    xprop -id "$frame" _MOTIF_WM_HINTS | grep -q "= 0x3, 0x2e" || fail "_MOTIF_WM_HINTS: $(xprop -id "$frame" _MOTIF_WM_HINTS)"
    # (read whole: with pipefail a reader that stops early would fail the long listing)
    local icon
    icon=$(xprop -id "$frame" -notype _NET_WM_ICON)
    [[ $icon == *"Icon (64 x 64)"* ]] || fail "no 64 x 64 icon"
    kill "$pad_pid"; wait "$pad_pid" 2>/dev/null; pad_pid=""
    # the server may show the ended pad's window a moment longer: never take it for the next
    wait_until 10 none_of frame || fail "the ended pad's window stayed"
  done <<'CASES'
|Keyflick|title|280
noprompt \ntitlebar Test pad\nwidth 200\nheight 150\n|Test pad|200|150
noprompt \ntitlebar \nwidth 60\n||60|280
CASES
}

# The push buttons are child windows in their grid cells, laid out again when the
# window manager (here xdotool) sizes the frame: 10 rows of 2 by default.
case_grid() {
  start_pad 'noprompt \n'
  wait_frame
  local client size
  client=$(client_of "$frame")
  for size in "300 400" "105 256" "120 280"; do
    set -- $size
    xdotool windowsize "$frame" "$1" "$2"
    wait_until 10 size_is "$client" "${1}x${2}" || fail "client $(size_of "$client") after sizing to $1 x $2"
    cells_match() { [ "$(button_cells "$client")" = "$(expected_cells "$1" "$2" 10 2 20)" ]; }
    wait_until 10 cells_match "$1" "$2" || fail "buttons at $1 x $2: $(button_cells "$client" | tr '\n' ' ')"
  done
}

# A profile with two faulty lines: two boxes, one after the other, each gone with
# Enter; then the pad.
case_profile_boxes() {
  start_pad 'noprompt \nfrobnicate 1\nwidth 1 2 3\n'
  local first second
  wait_until 20 focused_one_of dialog || fail "no first message box"
  first=$(windows_of dialog)
  none_of frame || fail "the pad came up before the boxes were dismissed"
  xprop -id "$first" WM_TRANSIENT_FOR | grep -q "window id" || fail "the box is not transient"
  xprop -id "$first" _NET_WM_STATE | grep -q _NET_WM_STATE_MODAL || fail "the box is not modal"
  xdotool key Return
  second_up() { focused_one_of dialog && [ "$(windows_of dialog)" != "$first" ]; }
  wait_until 10 second_up || fail "no second message box after Enter"
  second=$(windows_of dialog)
  viewable "$first" && fail "the first box is still up"
  xdotool key Return
  wait_until 10 none_of dialog || fail "the second box did not go away with Enter"
  wait_frame
}

# Right click on the pad, then the mnemonic of "~About": the About box.  While it is
# up the pad still follows a resize; once it is gone with Esc, the part of the pad it
# covered is painted again.
case_about() {
  start_pad 'noprompt \n'
  wait_frame
  end_selection
  open_menu
  xdotool key a
  wait_until 10 none_of popup || fail "the menu stayed open"
  wait_until 10 focused_one_of dialog || fail "no About box"
  local client
  client=$(client_of "$frame")
  xdotool windowsize "$frame" 240 280
  cells_match() { [ "$(button_cells "$client")" = "$(expected_cells 240 280 10 2 20)" ]; }
  wait_until 10 cells_match || fail "the pad did not lay out its buttons while the box was up"
  xdotool windowsize "$frame" 120 280
  xdotool key Escape
  wait_until 10 none_of dialog || fail "the About box did not go away with Esc"
  # every button's face, under where the box lay too, shows again
  local row
  for row in 4 32 60 88 116 144 172 200 228 256; do
    wait_until 10 pixel_is "$client" 4 "$row" '#D4D0C8' || fail "not repainted at row $row: $(pixel_of "$client" 4 "$row")"
  done
  kill -0 "$pad_pid" || fail "the pad ended"
}

# The window manager's close request (WM_DELETE_WINDOW): on a message box it dismisses
# the box; on the pad it ends the pad with status 0.
case_wm_close() {
  start_pad
  wait_until 20 one_of dialog || fail "no target prompt"
  "$KF_WM_CLOSE" "$(windows_of dialog)"
  wait_until 10 none_of dialog || fail "the close request left the box up"
  wait_frame
  "$KF_WM_CLOSE" "$frame"
  wait_exit
  [ "$status" -eq 0 ] || fail "exit status $status"
}

# A click outside the open menu closes it without choosing: on the desktop, and on one
# of the pad's own buttons, which the click does not press.
case_menu_outside() {
  start_pad 'noprompt \n'
  wait_frame
  end_selection
  local client
  client=$(client_of "$frame")
  open_menu
  xdotool mousemove 1000 100 click 1
  wait_until 10 none_of popup || fail "a click on the desktop left the menu open"
  open_menu
  xdotool mousemove --window "$client" 5 5 mousedown 1
  wait_until 10 none_of popup || fail "a click on the pad left the menu open"
  local button
  button=$(xwininfo -children -id "$client" | awk '/^ +0x/ && $(NF-1) ~ /\+0\+0$/ {print $1}')
  pixel_is "$button" 1 1 '#FFFFFF' || fail "the click that closed the menu pressed a button"
  xdotool mouseup 1
  none_of dialog || fail "a box came up"
}

# The menu's Close (chosen with the arrow keys and Enter) ends the pad with status 0,
# even while it is choosing its target.
case_close() {
  start_pad 'noprompt \n'
  wait_frame
  open_menu
  xdotool key Up Return
  wait_exit
  [ "$status" -eq 0 ] || fail "exit status $status"
}

# A double click of the right button on the client (below the two buttons of the top
# row) reaches the pad: it chooses its target again, so it holds the pointer; and no
# menu opens.  The resource shortens the double-click time.
case_double_click() {
  xprop -root -format RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Keyflick.doubleClickTime: 250"
  start_pad 'noprompt \nnumb 2\n'
  wait_frame
  wait_until 10 pad_holds_pointer || fail "the pad is not choosing its target"
  end_selection
  wait_until 10 pointer_free || fail "the pointer is held before the double click"
  xdotool mousemove --window "$(client_of "$frame")" 60 200 click --repeat 2 --delay 60 3
  wait_until 10 pad_holds_pointer || fail "the double click did not start choosing the target"
  sleep 0.5  # twice the double-click time: a menu would be open by now
  none_of popup || fail "a double click opened the menu"
}

# The menu's Minimize iconifies the pad; mapped again, it is back with its buttons.
case_minimize() {
  start_pad 'noprompt \n'
  wait_frame
  end_selection
  open_menu
  xdotool key n
  wm_state_is() { xprop -id "$frame" WM_STATE | grep -q "window state: $1"; }
  wait_until 10 wm_state_is Iconic || fail "not iconified: $(xprop -id "$frame" WM_STATE)"
  xdotool windowmap "$frame"
  wait_until 10 wm_state_is Normal || fail "not restored: $(xprop -id "$frame" WM_STATE)"
  wait_until 10 viewable "$(client_of "$frame")" || fail "the client is not shown after restoring"
  kill -0 "$pad_pid" || fail "the pad ended"
}

# A push button looks pressed while mouse button 1 holds it down: its bevel turns
# from light above to shadow above.
case_pressed() {
  start_pad 'noprompt \nnofocus \n'
  wait_frame
  end_selection
  local client button
  client=$(client_of "$frame")
  button=$(xwininfo -children -id "$client" | awk '/^ +0x/ && $(NF-1) ~ /\+0\+0$/ {print $1}')
  [ -n "$button" ] || fail "no button in the top-left cell"
  wait_until 10 pixel_is "$button" 1 1 '#FFFFFF' || fail "button 1 not drawn raised: $(pixel_of "$button" 1 1)"
  xdotool mousemove --window "$button" 10 10 mousedown 1
  wait_until 10 pixel_is "$button" 1 1 '#808080' || fail "button 1 not drawn pressed: $(pixel_of "$button" 1 1)"
  xdotool mouseup 1
  wait_until 10 pixel_is "$button" 1 1 '#FFFFFF' || fail "button 1 not raised again"
}

# The default pad as the user first sees it, kept as a picture in the build tree.
case_screenshot() {
  start_pad
  wait_until 20 focused_one_of dialog || fail "no target prompt"
  import -window root "$artifacts/x11-prompt.png"
  xdotool key Return
  wait_frame
  local client
  client=$(client_of "$frame")
  # drawn once the last button (bottom right) shows its face colour
  wait_until 10 pixel_is "$client" 64 256 '#D4D0C8' || fail "the buttons were not drawn"
  import -window root "$artifacts/x11-default-pad.png" || fail "no screenshot"
  echo "screenshots: $artifacts/x11-prompt.png $artifacts/x11-default-pad.png"
}

# Another client holds the pointer: the pad cannot capture it to choose its target,
# says so in a box of its own after its retries, and goes on.
case_grab_refused() {
  "$KF_GRAB_HOLDER" >"$work/holder" &
  local holder=$!
  helper_pids+=" $holder"
  holder_ready() { grep -q grabbed "$work/holder"; }
  wait_until 10 holder_ready || fail "the other client did not grab the pointer"
  start_pad 'noprompt \n'
  wait_until 20 focused_one_of dialog || fail "no box about the refused grab"
  xprop -id "$(windows_of dialog)" WM_NAME | grep -q '"Keyflick"' || fail "the box is not the pad's"
  xdotool key Return
  wait_until 10 none_of dialog || fail "the box did not go away with Enter"
  one_of frame || fail "the pad is not up"
  kill "$holder"
}

# SIGTERM and SIGHUP end the pad as its Close does (status 0, nothing on standard
# error, so the sanitizers saw a normal end), with the prompt box up too.
case_end_signals() {
  local sig
  for sig in TERM HUP; do
    start_pad 'noprompt \n'
    wait_frame
    kill -"$sig" "$pad_pid"
    wait_exit
    [ "$status" -eq 0 ] || fail "status $status after SIG$sig"
    [ -s "$pad_stderr" ] && fail "SIG$sig: standard error not empty"
    wait_until 10 none_of frame || fail "the window stayed after SIG$sig"
  done
  start_pad
  wait_until 20 focused_one_of dialog || fail "no target prompt"
  kill -TERM "$pad_pid"
  wait_exit
  [ "$status" -eq 0 ] || fail "status $status after SIGTERM with the prompt up"
}

# A connection that the server closes ends the pad with one line on standard error.
case_lost_connection() {
  start_pad 'noprompt \n'
  wait_frame
  xkill -id "$frame" >/dev/null
  wait_exit
  [ "$status" -ne 0 ] || fail "status 0 after losing the display"
  [ "$(wc -l <"$pad_stderr")" -eq 1 ] && grep -q "lost the connection to the X display" "$pad_stderr" ||
    fail "expected one line about the lost connection"
}

# now_ms: the time in milliseconds.
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# An xev window as the target of the pad's keys; sets $target.  What xev reports is in
# $work/target.out (target_presses counts its key presses).
start_target() {
  stdbuf -oL xev -geometry 300x200+600+100 -name kf-target >"$work/target.out" 2>&1 &
  target_pid=$!
  helper_pids+=" $target_pid"
  target_up() { target=$(xdotool search --onlyvisible --name '^kf-target$' 2>/dev/null | head -1); [ -n "$target" ]; }
  wait_until 20 target_up || fail "the target window did not appear"
}
target_presses() { grep -c '^KeyPress event' "$work/target.out"; }
pointer_free() { "$KF_GRAB_HOLDER" --try; }
pad_holds_pointer() { ! "$KF_GRAB_HOLDER" --try; }

# choose_target: the pad, choosing, takes the window under a click on $target.
choose_target() {
  wait_until 10 pad_holds_pointer || fail "the pad is not choosing its target"
  xdotool mousemove --window "$target" 50 50 sleep 0.1 click 1
  wait_until 10 pointer_free || fail "the click did not end the choice"
}

# An end signal, or the window manager's close, in the middle of a string ends the
# pad at once: the rest of the string is dropped and every keycode borrowed for it is
# given back.  A second signal right after the first changes nothing (never the
# signal's own default action, which would leave the keycodes borrowed).  The
# string's 40 characters are all outside the keymap, so each one borrows a keycode.
# The whole string would take 4 s; a signal or the close request ends the pad in a
# few milliseconds (the close request runs a client of its own: a looser bound).
case_end_in_string() {
  # The leak check of a sanitizer build costs a fifth of a second at every exit, which
  # is not the pad's own time to end (every other case still checks for leaks).
  export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
  start_target
  local before text how count delay bound started took
  before=$("$KF_KEYMAP_DUMP")
  text=$(printf '\\x%x' $(seq 128 167))
  while read -r how count delay bound; do
    start_pad "noprompt \nnumb 1\nrows 1\npause 100\nstring Long 1 0 $text\n"
    wait_frame
    choose_target
    xdotool mousemove --window "$(client_of "$frame")" 10 10 click 1
    keymap_changed() { [ "$("$KF_KEYMAP_DUMP")" != "$before" ]; }
    wait_until 10 keymap_changed || fail "$how: the string borrowed no keycode"
    sleep "$delay"  # well into the 4 s that the whole string would take
    started=$(now_ms)
    for _ in $(seq "$count"); do
      if [ "$how" = WM_CLOSE ]; then "$KF_WM_CLOSE" "$frame"; else kill -"$how" "$pad_pid"; fi
    done
    wait "$pad_pid"
    status=$?
    took=$(($(now_ms) - started))
    pad_pid=""
    echo "$how x$count after ${delay}s: ended in $took ms"
    [ "$status" -eq 0 ] || fail "$how: exit status $status"
    [ "$took" -lt "$bound" ] || fail "$how: the pad took $took ms to end"
    [ "$("$KF_KEYMAP_DUMP")" = "$before" ] ||
      fail "$how: keycodes left changed: $(diff <(echo "$before") <("$KF_KEYMAP_DUMP") | grep '^>' | head -3)"
    wait_until 10 none_of frame || fail "$how: the window stayed"
  done <<'CASES'
TERM 1 1 300
TERM 2 0.3 300
INT 1 0.5 300
INT 2 0.2 300
HUP 1 0.7 300
HUP 2 0.4 300
WM_CLOSE 1 0.6 1000
CASES
  kill "$target_pid"
}

# The keymap after the pad is the keymap before it, whole (key types, keysyms, actions,
# behaviours, modifier maps: keymap_dump), however the pad's borrowing ends:
#   idle        the press ends and the pad stays up: it gives its keycodes back itself
#   target_gone the target closes in the middle of the string
#   layout      another client sets the layout anew (setxkbmap) in the middle of it
#   two_pads    two pads type at once, each on keycodes of its own, both end on SIGTERM
#   kill9       the pad is killed outright: its keycodes stay borrowed, named in the
#               root window's mark, and the next pad gives them back (debug log)
#   kill9_held  the same with every spare keycode taken, while another pad runs: that
#               one gives them back when it needs a keycode (debug log), and types
# Each string is 40 characters outside the keymap at pause 100 (4 s), 6 distinct ones
# (kill9_held: 40 distinct ones, more than there are spare keycodes).
case_keymap_end_paths() {
  export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
  setxkbmap us || fail "setxkbmap us"
  local before how text_a text_b second second_pid
  before=$("$KF_KEYMAP_DUMP")
  text_a=$(for _ in $(seq 7); do printf '\\x%x' 130 131 132 133 134 135; done | cut -c1-160)
  text_b=$(for _ in $(seq 7); do printf '\\x%x' 160 161 162 163 164 165; done | cut -c1-160)
  keymap_changed() { [ "$("$KF_KEYMAP_DUMP")" != "$before" ]; }
  keymap_back() { [ "$("$KF_KEYMAP_DUMP")" = "$before" ]; }
  changed_keys() { diff <(echo "$before") <("$KF_KEYMAP_DUMP") | grep '^[<>]' | head -4; }
  lent_mark() { xprop -root _KEYFLICK_LENT_KEYCODES 2>/dev/null | grep -v 'no such atom\|not found'; }
  frame_of() {  # PID: the frame of that pad (another pad may be up too)
    local id
    for id in $(windows_of frame); do
      xprop -id "$id" _NET_WM_PID | grep -q "= $1\$" && echo "$id"
    done
  }
  wait_frame_of() {  # PID: sets $frame
    frame_up() { [ -n "$(frame_of "$1")" ]; }
    wait_until 20 frame_up "$1" || fail "$how: the window of pad $1 did not appear"
    frame=$(frame_of "$1")
  }
  # The top-level under the pointer (the window manager's frame of a window).
  under_pointer() { xdotool getmouselocation --shell 2>/dev/null | sed -n 's/^WINDOW=//p'; }
  click_button_of() {  # FRAME: a click on the pad's one button, once the pointer is over it
    xdotool mousemove --window "$(client_of "$1")" 10 10
    pointer_on() { xwininfo -tree -id "$(under_pointer)" 2>/dev/null | grep -qi "$(printf '0x%x ' "$1")"; }
    wait_until 10 pointer_on "$1" || fail "$how: the pointer is over window $(under_pointer), not the pad's $1"
    xdotool click 1
  }
  press_slow_string() {  # TEXT [PAUSE]: a pad with the string, its target chosen, the string started
    start_pad "noprompt \nnumb 1\nrows 1\npause ${2:-100}\nstring Long 1 0 $1\n"
    wait_frame_of "$pad_pid"
    choose_target
    click_button_of "$frame"
    wait_until 10 keymap_changed ||
      fail "$how: the string borrowed no keycode (the pointer over $(under_pointer), the pad's window $frame at $(xdotool getwindowgeometry "$frame" | tr '\n' ' '))"
  }
  end_pad() {
    kill -TERM "$pad_pid"; wait "$pad_pid"; local s=$?; pad_pid=""
    [ "$s" -eq 0 ] || fail "$how: exit status $s"
  }
  for how in idle target_gone layout two_pads kill9 kill9_held; do
    start_target
    case $how in
    idle)
      press_slow_string "$text_a"
      # The string ends after 4 s; a second after its last key the keycodes come back.
      wait_until 15 keymap_back || fail "$how: keycodes still borrowed with the pad idle: $(changed_keys)"
      lent_mark | grep -q keys= && fail "$how: the mark still names keycodes: $(lent_mark)"
      end_pad
      ;;
    target_gone)
      press_slow_string "$text_a"
      kill "$target_pid"; wait "$target_pid" 2>/dev/null
      wait_until 10 keymap_back || fail "$how: keycodes still borrowed after the target closed: $(changed_keys)"
      end_pad
      grep -q "the target window has closed" "$pad_stderr" || fail "$how: the pad did not say that the target closed"
      stderr_looked_at  # that line is what the pad must say
      ;;
    layout)
      press_slow_string "$text_a"
      sleep 0.5
      setxkbmap us || fail "setxkbmap us in the middle"
      sleep 0.5
      keymap_changed || fail "$how: the rest of the string borrowed nothing after the change"
      end_pad
      ;;
    two_pads)
      # 76 characters at pause 200: the first pad still types (and holds its keycodes)
      # however long the second one takes to come up under load.
      press_slow_string "$text_a$(echo "$text_a" | cut -c1-144)" 200
      second=$pad_pid
      sleep 1.5  # by now the first pad has borrowed a keycode for each of its 6 characters
      local first_line
      first_line=$(lent_mark | grep -o "pid=$second .*keys=[^\"]*" | sed 's/\\n.*//')
      [ -n "$first_line" ] || fail "$how: the mark does not name the first pad: $(lent_mark)"
      start_pad "noprompt \nnumb 1\nrows 1\npause 100\nstring Other 1 0 $text_b\n"
      second_pid=$pad_pid
      wait_frame_of "$second_pid"
      choose_target
      click_button_of "$frame"
      sleep 1  # both type
      [ "$(lent_mark | grep -o 'pid=[0-9]*' | sort -u | wc -l)" -eq 2 ] || fail "$how: the mark names not both pads: $(lent_mark)"
      # The second pad, starting, took nothing of the first's, which still runs.
      lent_mark | grep -qF "$first_line" || fail "$how: the first pad's keycodes changed: $(lent_mark)"
      end_pad
      pad_pid=$second
      end_pad
      ;;
    kill9)
      press_slow_string "$text_a"
      local dead=$pad_pid
      kill -KILL "$pad_pid"; wait "$pad_pid" 2>/dev/null; pad_pid=""
      sleep 0.3
      keymap_changed || fail "$how: nothing left borrowed by the killed pad"
      lent_mark | grep -q "pid=$dead " || fail "$how: the mark does not name the killed pad: $(lent_mark)"
      KEYFLICK_X_DEBUG=1 start_pad 'noprompt \n'
      wait_frame
      keymap_back || fail "$how: the next pad did not give back what the killed one left: $(changed_keys)"
      grep -q "debug: gave back keycodes .* that pad $dead on .* left borrowed" "$pad_stderr" ||
        fail "$how: no debug line about the killed pad's keycodes"
      kill -TERM "$pad_pid"; wait "$pad_pid" 2>/dev/null; pad_pid=""
      stderr_looked_at  # the debug lines are no fault
      ;;
    kill9_held)
      # A standard error of its own, which the case reads while the other pad runs.
      printf '%b' "noprompt \npause 0\nnumb 1\nrows 1\nstring Others 1 0 ab\\xE0\\xE1cd\n" >"$work/other.kfp"
      KEYFLICK_X_DEBUG=1 env --default-signal=INT "$keyflick" "$work/other.kfp" >/dev/null 2>"$work/other.err" &
      second=$!
      pad_pid=$second
      wait_frame_of "$second"
      choose_target
      local other_frame=$frame
      xdotool windowmove --sync "$other_frame" 20 450  # not under the other pad
      press_slow_string "$(printf '\\x%x' $(seq 128 167))" 200  # 8 s: it still types when killed
      local dead=$pad_pid
      no_spare_left() { ! grep -q '^core [0-9]*:\( 0x0\)*$' <<<"$("$KF_KEYMAP_DUMP")"; }
      wait_until 10 no_spare_left || fail "$how: spare keycodes left: the killed pad would not hold them all"
      kill -KILL "$pad_pid"; wait "$pad_pid" 2>/dev/null
      pad_pid=$second
      xdotool mousemove --window "$(client_of "$other_frame")" 10 10 click 1
      given() { grep -q "debug: gave back keycodes .* that pad $dead on .* left borrowed" "$work/other.err"; }
      wait_until 10 given || fail "$how: the running pad did not give back what the killed one left: $(cat "$work/other.err")"
      grep -q "hold every spare keycode\|no spare keycode" "$work/other.err" && fail "$how: the press was refused"
      end_pad
      stderr_looked_at  # the killed pad's
      ;;
    esac
    keymap_back || fail "$how: keycodes left changed after the pad ended: $(changed_keys)"
    lent_mark | grep -q keys= && fail "$how: the mark outlived the pad: $(lent_mark)"
    echo "$how: the keymap is as it was"
    kill "$target_pid" 2>/dev/null; wait "$target_pid" 2>/dev/null
  done
  return 0
}

# A frame size below what X can show (nothing, negative, wrapped round in 16 bits)
# gives a frame of at least one pixel, mapped and viewable, and choosing the target
# works as ever.
case_frame_minimum() {
  start_target
  local lines
  while read -r lines; do
    start_pad "noprompt \n$lines\n"
    wait_frame
    viewable "$frame" || fail "$lines: the frame is not viewable"
    echo "$lines: $(size_of "$frame")"
    choose_target
    kill "$pad_pid"; wait "$pad_pid" 2>/dev/null; pad_pid=""
    wait_until 10 none_of frame || fail "$lines: the ended pad's window stayed"
  done <<'CASES'
width 0
width -40
width 100000
height 0
width 0\nheight 0
height -1\nwidth 70000
CASES
  kill "$target_pid"
}

# While another client holds the pointer, the pad comes up at once (its grab is tried
# again meanwhile, not waited for): the first window of the pad mapped is its frame,
# not the notice.  When the other lets go as the frame is mapped, the pad gets the grab
# and the choice works; when it never does, the notice says so, the pad is not choosing
# (the pointer stays free once the other has gone), and "Target Another Window" from
# the menu chooses again.  The other client lets go at the frame's map itself
# (--until-mapped), not when this script has seen it, and tells the order of the maps.
case_grab_retry() {
  start_target
  local outcome holder mode
  for outcome in released held; do
    mode=()
    [ "$outcome" = released ] && mode=(--until-mapped)
    "$KF_GRAB_HOLDER" "${mode[@]}" >"$work/holder" &
    holder=$!
    helper_pids+=" $holder"
    holder_says() { grep -q "^$1" "$work/holder"; }
    wait_until 10 holder_says grabbed || fail "the other client did not grab the pointer"
    start_pad 'noprompt \n'
    wait_frame
    wait_until 10 holder_says mapped || fail "the other client saw no window of the pad mapped"
    local first
    first=$(sed -n 's/^mapped //p' "$work/holder" | head -1)
    [ "$first" = "$frame" ] || fail "$outcome: the first window of the pad mapped is $first, not the frame $frame: the grab was waited for"
    if [ "$outcome" = released ]; then
      wait_until 10 holder_says released || fail "the other client did not let go"
      wait_until 10 pad_holds_pointer || fail "the pad did not get the grab once it was free"
      none_of dialog || fail "a notice although the grab was had"
      xdotool mousemove --window "$target" 50 50 sleep 0.1 click 1
      wait_until 10 pointer_free || fail "the click did not end the choice"
    else
      wait_until 20 focused_one_of dialog || fail "no notice about the refused grab"
      xprop -id "$(windows_of dialog)" WM_NAME | grep -q '"Keyflick"' || fail "the notice is not the pad's"
      xdotool key Return
      wait_until 10 none_of dialog || fail "the notice did not go away with Enter"
    fi
    kill "$holder"; wait "$holder" 2>/dev/null
    if [ "$outcome" = held ]; then
      wait_until 10 pointer_free || fail "the other client did not let go"
      pointer_free || fail "the pad grabbed the pointer without being asked"
      open_menu
      xdotool key t
      wait_until 10 none_of popup || fail "the menu stayed open"
      choose_target
    fi
    kill "$pad_pid"; wait "$pad_pid" 2>/dev/null; pad_pid=""
    wait_until 10 none_of frame || fail "the ended pad's window stayed"
  done
  kill "$target_pid"
}

# A profile of a million bad lines means a million boxes, one after another.  An end
# signal while the first is up ends the pad in about the time that reading the rest
# takes, and no further box is made: the only top-level window of the pad created
# after the first box is its frame.
case_box_flood_ended() {
  yes 'frobnicate 1' | head -n 1000000 >"$work/flood.kfp"
  local root first started took
  root=$(xwininfo -root | awk '/Window id:/{print $4}')
  stdbuf -oL xev -root -event substructure >"$work/root-events" 2>/dev/null &
  local watcher=$!
  helper_pids+=" $watcher"
  next_stderr
  "$keyflick" "$work/flood.kfp" >"$work/stdout" 2>"$pad_stderr" &
  pad_pid=$!
  wait_until 20 one_of dialog || fail "no first box"
  first=$(windows_of dialog)
  started=$(now_ms)
  kill -TERM "$pad_pid"
  local bound=150  # a sanitizer build reads the million lines in half a minute, unloaded
  wait_until "$bound" bash -c "! kill -0 $pad_pid 2>/dev/null" || fail "not ended within $bound s of the signal"
  took=$(($(now_ms) - started))
  wait "$pad_pid"
  status=$?
  pad_pid=""
  echo "ended $took ms after the signal"
  [ "$status" -eq 0 ] || fail "exit status $status"
  kill "$watcher"; wait "$watcher" 2>/dev/null
  # CreateNotify on the root names the parent, then the new window.
  local prefix later
  prefix=$(printf '%x' $((first >> 20)))
  later=$(grep -o "parent $root, window 0x${prefix}[0-9a-f]\{5\}" "$work/root-events" | awk '{print $4}' |
    while read -r id; do [ $((id)) -gt "$first" ] && echo "$id"; done | wc -l)
  echo "top-level windows of the pad made after the first box: $later"
  [ "$later" -le 1 ] || fail "$later top-level windows made after the first box (only the frame may be)"
}

# ---- above its target, at the desktop's scale, gone with its window, the command line

# The stacking order of the managed windows, bottom first.
stacking() { xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g'; }
# above A B: window A lies above window B (ids as xdotool gives them, in decimal).
above() {
  local a b
  a=$(printf '0x%x' "$1"); b=$(printf '0x%x' "$2")
  stacking | awk -v a="$a" -v b="$b" '{for (i = 1; i <= NF; i++) {if ($i == a) pa = i; if ($i == b) pb = i}}
                                       END {exit !(pa && pb && pa > pb)}'
}
state_has() { xprop -id "$1" _NET_WM_STATE | grep -q "$2"; }

# After a press over an overlapping target the pad is still above it: the focus
# hand-off activates the target and the window manager raises it, and the pad asks to
# be kept above (so it is still seen where the two overlap).  Without keepAbove the
# same press buries it, which shows that the press raised the target.  The pad's boxes
# stay above it; minimized and restored, it is still kept above.
case_keep_above() {
  start_target
  local keep client
  for keep in false true; do
    xprop -root -format RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Keyflick.keepAbove: $keep"
    start_pad 'noprompt \n'
    wait_frame
    # over the target's right part (the target lies at 600..900 x 100..300); the
    # click that chooses it falls on its left part, which is free
    xdotool windowmove "$frame" 760 150
    choose_target
    client=$(client_of "$frame")
    xdotool mousemove --window "$client" 10 10 click 1
    target_active() { [ "$(xprop -root _NET_ACTIVE_WINDOW | sed 's/.*# //')" = "$(printf '0x%x' "$target")" ]; }
    wait_until 10 target_active || fail "keepAbove $keep: the press did not hand the focus to the target"
    if [ "$keep" = true ]; then
      state_has "$frame" _NET_WM_STATE_ABOVE || fail "no _NET_WM_STATE_ABOVE: $(xprop -id "$frame" _NET_WM_STATE)"
      above "$frame" "$target" || fail "the target lies above the pad after the press: $(stacking)"
      pixel_is "$client" 10 10 '#D4D0C8' || fail "the pad's button is not seen over the target: $(pixel_of "$client" 10 10)"
      # the About box above the pad
      open_menu
      xdotool key a
      wait_until 10 focused_one_of dialog || fail "no About box"
      local box
      box=$(windows_of dialog)
      state_has "$box" _NET_WM_STATE_ABOVE || fail "the box is not kept above: $(xprop -id "$box" _NET_WM_STATE)"
      above "$box" "$frame" || fail "the box lies under the pad: $(stacking)"
      xdotool key Return
      wait_until 10 none_of dialog || fail "the About box stayed"
      # minimized and restored: still above
      open_menu
      xdotool key n
      wm_state_is() { xprop -id "$frame" WM_STATE | grep -q "window state: $1"; }
      wait_until 10 wm_state_is Iconic || fail "not iconified"
      xdotool windowmap "$frame"
      wait_until 10 wm_state_is Normal || fail "not restored"
      state_has "$frame" _NET_WM_STATE_ABOVE || fail "not kept above after restoring: $(xprop -id "$frame" _NET_WM_STATE)"
      echo "keepAbove true: the stacking after the press, bottom first: $(stacking) (target $(printf '0x%x' "$target"), pad $(printf '0x%x' "$frame"))"
    else
      state_has "$frame" _NET_WM_STATE_ABOVE && fail "kept above although keepAbove is false"
      wait_until 10 above "$target" "$frame" || fail "keepAbove false: the press did not raise the target above the pad: $(stacking)"
      echo "keepAbove false: the press raised the target above the pad, as expected"
    fi
    kill "$pad_pid"; wait "$pad_pid" 2>/dev/null; pad_pid=""
    wait_until 10 none_of frame || fail "the ended pad's window stayed"
  done
  kill "$target_pid"
}

# label_margins IMAGE INSET: each button of the client's image (cells from
# xwininfo), without its bevel: the ink's bounding box must leave a blank of at least a
# pixel on every side, or the label is cut.  Prints the widest ink and the smallest
# margin.
label_margins() {
  local image=$1 inset=$2 cell w h x y inner ink iw ih ix iy widest=0 least=999 m
  for cell in $(button_cells "$3"); do
    w=${cell%%x*}; h=${cell#*x}; h=${h%%+*}; x=${cell#*+}; x=${x%%+*}; y=${cell##*+}
    inner="$((w - 2 * inset))x$((h - 2 * inset))+$((x + inset))+$((y + inset))"
    ink=$(convert "$image" -crop "$inner" +repage -bordercolor '#D4D0C8' -border 1 -fuzz 8% -trim \
            -format '%w %h %X %Y' info: 2>/dev/null)
    read -r iw ih ix iy <<<"${ink//+/}"
    [ "$iw" -le 1 ] && continue  # a button without a label
    for m in $((ix - 1)) $((iy - 1)) $((w - 2 * inset - (ix - 1) - iw)) $((h - 2 * inset - (iy - 1) - ih)); do
      [ "$m" -lt "$least" ] && least=$m
    done
    [ "$iw" -gt "$widest" ] && widest=$iw
  done
  echo "$widest $least"
}

# A profile's frame and grid are its sizes times the desktop's scale (Xft.dpi 96 and
# 192; GDK_SCALE 2 where Xft.dpi is not set), and no label of the example profiles is
# cut at either scale: each keeps a blank between its ink and the bevel, and its ink
# at scale 2 is twice as wide as at scale 1 (within the hinting's few pixels).
case_scale() {
  local profile how scale w h client size widest least ink96
  declare -A ink
  for how in "Xft.dpi: 96|1|" "Xft.dpi: 192|2|" "|2|2"; do
    IFS='|' read -r resource scale gdk <<<"$how"
    xprop -root -format RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "${resource:-Keyflick.none: 0}"
    for profile in "$KF_EXAMPLES"/*.kfp builtin; do
      w=$(sed -n 's/^width \([0-9]*\)$/\1/p' "$profile" 2>/dev/null); h=$(sed -n 's/^height \([0-9]*\)$/\1/p' "$profile" 2>/dev/null)
      if [ "$profile" = builtin ]; then
        printf 'noprompt \n' >"$work/builtin.kfp"; profile=$work/builtin.kfp; w=""; h=280
      fi
      next_stderr
      GDK_SCALE=$gdk env --default-signal=INT "$keyflick" "$profile" >"$work/stdout" 2>"$pad_stderr" &
      pad_pid=$!
      if grep -q '^noprompt' "$profile"; then :; else
        wait_until 20 focused_one_of dialog || fail "$profile: no prompt"
        xdotool key Return
      fi
      wait_frame
      size=$(size_of "$frame")
      if [ -n "$w" ]; then
        [ "$size" = "$((w * scale))x$((h * scale))" ] || fail "${profile##*/} at scale $scale: frame $size, not $((w * scale))x$((h * scale))"
      else
        [ "${size#*x}" = "$((h * scale))" ] || fail "built-in at scale $scale: frame $size"
      fi
      client=$(client_of "$frame")
      local last lx ly
      last=$(button_cells "$client" | sort -t+ -k3n -k2n | tail -1)
      lx=${last#*+}; lx=${lx%%+*}; ly=${last##*+}
      last_face() { pixel_is "$client" $((lx + 4 * scale)) $((ly + 4 * scale)) '#D4D0C8'; }
      wait_until 10 last_face || fail "${profile##*/}: the buttons were not drawn"
      sleep 0.2  # the labels are drawn with the faces; a last expose may still be on its way
      import -window "$client" "$work/client.png"
      read -r widest least <<<"$(label_margins "$work/client.png" $((3 * scale)) "$client")"
      echo "${profile##*/} at scale $scale (${resource:-GDK_SCALE=$gdk}): frame $size, widest label ink $widest px, least blank beside a label $least px"
      [ "$least" -ge 1 ] || fail "${profile##*/} at scale $scale: a label is cut (its ink reaches the bevel)"
      if [ "$scale" = 1 ]; then
        ink[${profile##*/}]=$widest
      else
        ink96=${ink[${profile##*/}]}
        [ "$widest" -ge $((2 * ink96 - 6)) ] && [ "$widest" -le $((2 * ink96 + 6)) ] ||
          fail "${profile##*/}: the widest label is $widest px at scale 2, $ink96 at scale 1"
      fi
      [ "${profile##*/}" = terminal.kfp ] && import -window root "$artifacts/x11-scale-$scale${gdk:+-gdk}.png"
      kill "$pad_pid"; wait "$pad_pid" 2>/dev/null; pad_pid=""
      [ -s "$pad_stderr" ] && fail "${profile##*/}: the pad wrote to standard error: $(cat "$pad_stderr")"
      wait_until 10 none_of frame || fail "the ended pad's window stayed"
    done
  done
  echo "screenshots: $artifacts/x11-scale-1.png $artifacts/x11-scale-2.png"
}

# A frame destroyed by another client (xdotool windowclose) ends the pad as its Close
# does: status 0, the pointer free again when it was choosing its target, the keymap as
# it was before and no window of the pad left, also in the middle of a string that
# borrowed keycodes, of which the rest is dropped.  How soon it ends is measured by
# bench/x11-close (a few milliseconds, in a string too: the close gives the borrowed
# keycodes back at once): the deadline here only tells a pad that ends from one that does not.
case_window_close() {
  start_target
  local before text when presses typed
  before=$("$KF_KEYMAP_DUMP")
  text=$(printf '\\x%x' $(seq 128 167))  # 40 characters outside the keymap: 4 s at pause 100
  for when in choosing idle string; do
    start_pad "noprompt \nnumb 1\nrows 1\npause 100\nstring Long 1 0 $text\n"
    wait_frame
    if [ "$when" = choosing ]; then
      wait_until 10 pad_holds_pointer || fail "the pad is not choosing its target"
    else
      choose_target
    fi
    presses=$(target_presses)
    if [ "$when" = string ]; then
      xdotool mousemove --window "$(client_of "$frame")" 10 10 click 1
      keymap_changed() { [ "$("$KF_KEYMAP_DUMP")" != "$before" ]; }
      wait_until 10 keymap_changed || fail "the string borrowed no keycode"
      sleep 0.5
    fi
    xdotool windowclose "$frame"
    wait_exit
    echo "windowclose while $when: the pad ended with status $status"
    [ "$status" -eq 0 ] || fail "$when: exit status $status"
    pointer_free || fail "$when: the pointer is still held"
    [ "$("$KF_KEYMAP_DUMP")" = "$before" ] || fail "$when: the keymap is not as before"
    wait_until 10 none_of frame || fail "$when: a window of the pad stayed"
    typed=$(($(target_presses) - presses))
    if [ "$when" = string ]; then
      [ "$typed" -gt 0 ] && [ "$typed" -lt 40 ] || fail "$when: $typed of the string's 40 characters typed, not a part"
    else
      [ "$typed" -eq 0 ] || fail "$when: $typed keys typed"
    fi
  done
  kill "$target_pid"
}

# The command line in a session: "--" lets a profile named like an option be given;
# "-" reads the profile from standard input; a profile that cannot be read gives the
# box of old and one line on standard error that names it and why.
case_options() {
  cd "$work" || fail "no work directory"
  printf 'noprompt \ntitlebar Dash pad\n' >"$work/-x"
  next_stderr
  "$keyflick" -- -x >"$work/stdout" 2>"$pad_stderr" &
  pad_pid=$!
  wait_frame
  xprop -id "$frame" _NET_WM_NAME | grep -qF '= "Dash pad"' || fail "-- -x: title $(xprop -id "$frame" _NET_WM_NAME)"
  kill "$pad_pid"; wait "$pad_pid" 2>/dev/null; pad_pid=""
  wait_until 10 none_of frame || fail "the ended pad's window stayed"

  next_stderr
  printf 'noprompt \ntitlebar From stdin\n' | "$keyflick" - >"$work/stdout" 2>"$pad_stderr" &
  pad_pid=$!
  wait_frame
  xprop -id "$frame" _NET_WM_NAME | grep -qF '= "From stdin"' || fail "-: title $(xprop -id "$frame" _NET_WM_NAME)"
  kill "$pad_pid"; wait "$pad_pid" 2>/dev/null; pad_pid=""
  wait_until 10 none_of frame || fail "the ended pad's window stayed"

  mkdir "$work/adir"
  local name want
  while IFS='|' read -r name want; do
    next_stderr
    "$keyflick" "$name" >"$work/stdout" 2>"$pad_stderr" &
    pad_pid=$!
    wait_until 20 focused_one_of dialog || fail "$name: no box"
    local first
    first=$(windows_of dialog)
    xprop -id "$first" WM_NAME >/dev/null
    [ "$(cat "$pad_stderr")" = "$want" ] || fail "$name: standard error: $(cat "$pad_stderr")"
    xdotool key Return
    prompt_up() { focused_one_of dialog && [ "$(windows_of dialog)" != "$first" ]; }
    wait_until 20 prompt_up || fail "$name: no target prompt after the box"
    xdotool key Return
    wait_frame
    kill "$pad_pid"; wait "$pad_pid" 2>/dev/null; pad_pid=""
    wait_until 10 none_of frame || fail "the ended pad's window stayed"
    echo "$name: the box, and on standard error: $want"
  done <<'CASES'
missing.kfp|keyflick: cannot read the profile "missing.kfp": no such file in the current directory, along DPATH or along PATH
./adir|keyflick: cannot read the profile "./adir": it is a directory
CASES
  stderr_looked_at
}

# A case ends the test with its own status (run_case), and a passing one fails still
# if the pad wrote to standard error.
# shellcheck source=../run_case.sh
. "$(dirname "$0")/../run_case.sh"
run_case "$case_name"
[ -s "$pad_stderr" ] && [ "$case_name" != lost_connection ] && fail "the pad wrote to standard error"
exit 0
