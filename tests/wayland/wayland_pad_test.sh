#!/usr/bin/env bash
# wayland_pad_test.sh - the pad on a real Wayland compositor (a headless sway), typing into
# real clients: wev shows each key event, foot running cat shows the text that
# arrived, xev through XWayland the keycodes.  Run inside wayland_session.sh:
#
#   wayland_session.sh wayland_pad_test.sh KEYFLICK ARTIFACT_DIR CASE
#
# The pad runs as the caller with KEYFLICK_DISPLAY=wayland (one case leaves it out) and
# its debug trace on (KEYFLICK_TRACE): the trace tells where the pad has drawn its
# surfaces and where it has seen the pointer, which is how the test knows that the pad
# is ready for the click that chooses the target.  What the targets received is read
# from the targets themselves.  Every wait is a poll with a deadline; a check that
# something did not happen comes only after a later event has been seen to arrive.
set -uo pipefail
# Characters are counted and compared in UTF-8, whatever locale the caller has.
export LANG=C.UTF-8 LC_ALL=C.UTF-8

keyflick=$1
artifacts=$2
case_name=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/kf-wl-pad-test.XXXXXX")
pad_pid=""
cleanup() {
  [ -n "$pad_pid" ] && end_pid "$pad_pid"
  end_targets
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL ($case_name): $*" >&2
  if [ -s "${said:-/nonexistent}" ]; then
    echo "--- keyflick's standard error:" >&2
    cat "$said" >&2
  fi
  if [ -s "${trace_file:-/nonexistent}" ]; then
    echo "--- the end of keyflick's trace:" >&2
    tail -n 12 "$trace_file" >&2
  fi
  exit 1
}
# shellcheck source=targets.sh
. "$here/targets.sh"
# shellcheck source=../skip.sh
. "$here/../skip.sh"
need_wayland_tools
# shellcheck source=pad_driver.sh
. "$here/pad_driver.sh"

# The 20 built-in buttons as the keysyms they type.
builtin_keysyms="F1 F2 F3 F4 F5 F6 F7 F8 F9 F10 F11 F12 Escape Prior Return Next Up Right Left Down"
# ---- the cases --------------------------------------------------------------------

# The 20 built-in keys, pressed one after another on a pad large enough to aim at,
# reach wev as their keysyms, each press with its release, in order; the pad takes no
# keyboard focus, so the focus stays on wev throughout.
case_builtin_keys() {
  start_key_target keys
  start_pointer
  start_pad "$(profile 'noprompt ' 'width 400' 'height 700')"
  wait_pad
  choose "$keys_pid"
  local n sym
  n=0
  for sym in $builtin_keysyms; do
    n=$((n + 1))
    press "$n"
    wait_until 10 key_seen keys "$sym" || fail "button $n: no $sym; wev saw: $(keys_pressed keys | tr '\n' ' ')"
    has_focus "$keys_pid" || fail "button $n: the focus left wev (now $(focused_pid))"
  done
  [ "$(keys_pressed keys | tr '\n' ' ')" = "$builtin_keysyms " ] || fail "wev saw: $(keys_pressed keys | tr '\n' ' ')"
  [ -z "$(keys_left_down keys)" ] || fail "keys left down: $(keys_left_down keys)"
}

# A string of 76 characters of every class, é ß Å ñ among them, arrives exactly in a
# terminal, at the default pause and at pause 0, followed by Enter (its follow-up).
case_string() {
  start_text_target text
  start_pointer
  local pause
  for pause in 5 0; do
    start_pad "$(profile 'noprompt ' "pause $pause" 'numb 1' 'rows 1' 'width 300' 'height 200' \
      "string Text 1 15 $text76_cp850")"
    wait_pad
    choose "$text_pid"
    text_mark text
    press 1
    wait_until 10 text_has text $'\r' || fail "pause $pause: no Enter after the string; got '$(text_of text)'"
    text_is text "$text76_utf8"$'\r' || fail "pause $pause: got '$(text_of text)', not '$text76_utf8'"
    stop_pad
  done
}

# Follow-ups: a string's follow-up key comes after its last character, as that
# button's record stands: Esc, a cursor key, a function key, and none (0), which types
# nothing (a later press shows that nothing came).
case_followups() {
  start_key_target keys
  start_pointer
  start_pad "$(profile 'noprompt ' 'pause 0' 'numb 4' 'rows 2' 'width 400' 'height 300' \
    'string ab 1 13 ab' 'string c 2 17 c' 'string d 3 0 d' 'string e 4 12 e')"
  wait_pad
  choose "$keys_pid"
  local n want
  while read -r n want; do
    press "$n"
    wait_until 10 key_seen keys "${want##* }" || fail "button $n: wev saw $(keys_pressed keys | tr '\n' ' ')"
  done <<'CASES'
1 a b Escape
2 a b Escape c Up
3 a b Escape c Up d
4 a b Escape c Up d e F12
CASES
  [ "$(keys_pressed keys | tr '\n' ' ')" = "a b Escape c Up d e F12 " ] ||
    fail "wev saw: $(keys_pressed keys | tr '\n' ' ') (follow-up 0 must type nothing)"
  [ -z "$(keys_left_down keys)" ] || fail "keys left down: $(keys_left_down keys)"
}

# After the prompt (dismissed with Enter), the pad is choosing: a click on a window
# that does not have the focus makes it the target, and a click on the one that has it
# too.  A press then types into the target only, also after the user has clicked
# another window meanwhile (the target is activated before its keys).  A double click
# of the right button where no button is chooses again.
case_choose() {
  start_key_target one
  start_key_target two
  start_pointer
  has_focus "$two_pid" || fail "the window mapped last does not have the focus"
  start_pad "$(profile 'pause 0' 'numb 2' 'rows 3' 'width 300' 'height 300' 'string x 1 0 x' 'string y 2 0 y')"
  wait_until 20 box_shown || fail "no prompt box"
  dismiss_box
  wait_until 10 pad_has_no_box || fail "the prompt box did not go away with Enter"
  wait_pad
  choose "$one_pid"
  press 1
  wait_until 10 key_seen one x || fail "the chosen window got no x: $(keys_pressed one | tr '\n' ' ')"
  # the user clicks the other window; the next press still goes to the target
  click_view "$two_pid"
  wait_until 10 has_focus "$two_pid" || fail "a click on the other window did not focus it"
  press 2
  wait_until 10 key_seen one y || fail "after a click elsewhere the target got no y: $(keys_pressed one | tr '\n' ' ')"
  [ -z "$(keys_pressed two)" ] || fail "the window that is not the target got: $(keys_pressed two | tr '\n' ' ')"
  # choose again, the window that has the focus
  click_view "$two_pid"
  wait_until 10 has_focus "$two_pid" || fail "a click on the other window did not focus it"
  choose_again
  choose "$two_pid"
  press 1
  wait_until 10 key_seen two x || fail "the second target got no x: $(keys_pressed two | tr '\n' ' ')"
  [ "$(keys_pressed one | tr '\n' ' ')" = "x y " ] || fail "the first target got: $(keys_pressed one | tr '\n' ' ')"
  [ -z "$(keys_left_down one)$(keys_left_down two)" ] || fail "keys left down"
}

# "Target Another Window" from the system menu (opened by a right click on the title
# strip) chooses again: its mnemonic typed, and the item clicked.
case_menu_target_another() {
  start_key_target one
  start_key_target two
  start_pointer
  start_pad "$(profile 'noprompt ' 'pause 0' 'numb 1' 'rows 1' 'width 300' 'height 200' 'string x 1 0 x')"
  wait_pad
  choose "$one_pid"
  press 1
  wait_until 10 key_seen one x || fail "the first target got no x"
  open_menu
  user_keys_until menu_gone t || fail "the menu stayed open after its mnemonic t"
  choose "$two_pid"
  press 1
  wait_until 10 key_seen two x || fail "after Target Another Window (t) the new target got: $(keys_pressed two | tr '\n' ' ')"
  open_menu
  click $(menu_first_item_point)
  wait_until 10 menu_gone || fail "the menu stayed open after a click on its first item"
  choose "$one_pid"
  press 1
  wait_until 10 presses_at_least one 2 x || fail "after Target Another Window (clicked) the target got: $(keys_pressed one | tr '\n' ' ')"
  [ "$(keys_pressed two | tr '\n' ' ')" = "x " ] || fail "the second target got: $(keys_pressed two | tr '\n' ' ')"
  [ -z "$(keys_left_down one)$(keys_left_down two)" ] || fail "keys left down"
}

# A click away from the open system menu closes it: one on another window's place, and
# a press on one of the pad's own buttons, which presses nothing and types nothing.
case_menu_outside() {
  start_key_target one
  start_pointer
  start_pad "$(profile 'noprompt ' 'pause 0' 'numb 1' 'rows 1' 'width 300' 'height 200' 'string x 1 0 x')"
  wait_pad
  choose "$one_pid"
  open_menu
  local x y
  read -r x y <<<"$(centre_of "$one_pid")"
  click "$x" "$y"
  wait_until 10 menu_gone || fail "a click away from the pad left the menu open"
  open_menu
  # (the menu opens at the strip's middle and lies over the right of the button)
  read -r x y <<<"$(button_top_left 1)"
  point_at $((x + 10)) $((y + 10))
  swaymsg -q seat - cursor press button1
  wait_until 10 menu_gone || fail "a press on the pad's button left the menu open"
  [ "$(pixel_at "$x" "$y")" = "#ffffff" ] || fail "the press that closed the menu pressed the button: $(pixel_at "$x" "$y")"
  swaymsg -q seat - cursor release button1
  # a press that comes after it is the button's again
  press 1
  wait_until 10 key_seen one x || fail "the button did not type after the menu closed"
  [ "$(keys_pressed one | tr '\n' ' ')" = "x " ] || fail "the target got: $(keys_pressed one | tr '\n' ' ')"
  box_shown && fail "a box came up"
  running || fail "the pad ended"
}

# A double click of the right button starts choosing the target and opens no menu:
# the second press within the double-click time disarms the first one's menu.
case_double_click() {
  start_key_target one
  start_pointer
  start_pad "$(profile 'noprompt ' 'pause 0' 'numb 1' 'rows 2' 'width 300' 'height 200' 'string x 1 0 x')"
  wait_pad
  choose "$one_pid"
  wait_until 10 gone_capture || fail "the overlay stayed after the target was chosen"
  choose_again
  wait_until 10 shown capture || fail "the double click did not start choosing the target"
  sleep 1  # over twice the double-click time: a menu would be open by now
  menu_gone || fail "a double click opened the menu"
  choose "$one_pid"
  press 1
  wait_until 10 key_seen one x || fail "the target chosen after the double click got no x"
}

# The menu's Minimize (its mnemonic n) leaves the frame's strip alone on the output; a
# click on the strip takes it back whole.  A click on the minimize control minimizes
# it too.
case_minimize() {
  start_key_target one
  start_pointer
  start_pad "$(profile 'noprompt ' 'pause 0' 'numb 1' 'rows 1' 'width 300' 'height 200' 'string x 1 0 x')"
  wait_pad
  choose "$one_pid"  # the strip's controls work while no choice holds the pointer
  local full strip fx fy
  full=$(frame_height)
  strip=$((frame_strip + 2 * frame_border))
  read -r fx fy <<<"$(frame_origin)"
  local sx=$((fx + pad_w / 2)) sy=$((fy + frame_border + frame_strip / 2))
  minimized() { [ "$(frame_height)" -le "$strip" ]; }
  whole() { [ "$(frame_height)" = "$full" ]; }
  open_menu
  user_keys_until menu_gone n || fail "the menu stayed open after its mnemonic n"
  wait_until 10 minimized || fail "Minimize left the frame $(frame_height) high (the strip: $strip)"
  running || fail "the pad ended"
  point_on_frame "$sx" "$sy"
  swaymsg -q seat - cursor press button1 && swaymsg -q seat - cursor release button1
  wait_until 10 whole || fail "a click on the strip did not restore the frame: $(frame_height) high"
  # the minimize control, at the strip's right end
  local mx=$((fx + pad_w - frame_border - frame_strip / 2))
  point_on_frame "$mx" "$sy"
  swaymsg -q seat - cursor press button1 && swaymsg -q seat - cursor release button1
  wait_until 10 minimized || fail "a click on the minimize control left the frame $(frame_height) high"
}

# A push button looks pressed while mouse button 1 holds it down: its bevel turns from
# light above to shadow above, and back at the release.
case_pressed() {
  start_key_target one
  start_pointer
  start_pad "$(profile 'noprompt ' 'nofocus ' 'pause 0' 'numb 1' 'rows 1' 'width 300' 'height 200' 'string x 1 0 x')"
  wait_pad
  choose "$one_pid"
  local x y bx by
  read -r x y <<<"$(button_top_left 1)"
  read -r bx by <<<"$(button_point 1)"
  raised() { [ "$(pixel_at "$x" "$y")" = "#ffffff" ]; }
  sunk() { [ "$(pixel_at "$x" "$y")" = "#808080" ]; }
  wait_until 10 raised || fail "button 1 not drawn raised: $(pixel_at "$x" "$y")"
  point_on_frame "$bx" "$by"
  swaymsg -q seat - cursor press button1
  wait_until 10 sunk || fail "button 1 not drawn pressed: $(pixel_at "$x" "$y")"
  swaymsg -q seat - cursor release button1
  wait_until 10 raised || fail "button 1 not raised again: $(pixel_at "$x" "$y")"
  wait_until 10 key_seen one x || fail "the click typed no x"
}

# The prompt's OK button looks pressed while mouse button 1 that went down on it holds
# it, and its release there dismisses the box; the right button neither presses it nor
# dismisses the box.  (sway sends no moves to a surface while a button is down on it
# when they come from its own cursor commands: the drag off OK is the widget tests'.)
case_box_pressed() {
  start_pointer
  start_pad "$(profile 'pause 0' 'numb 1' 'rows 1' 'string x 1 0 x')"
  wait_until 20 box_shown || fail "no prompt box"
  local cx cy x y
  read -r cx cy <<<"$(box_ok_point)"
  x=$((cx - 40 + 1)) y=$((cy - 13 + 1))  # inside the top-left corner of its bevel
  raised() { [ "$(pixel_at "$x" "$y")" = "#ffffff" ]; }
  sunk() { [ "$(pixel_at "$x" "$y")" = "#808080" ]; }
  wait_until 10 raised || fail "OK not drawn raised: $(pixel_at "$x" "$y")"
  point_at "$cx" "$cy"
  swaymsg -q seat - cursor press button3
  sleep 0.3
  raised || fail "the right button drew OK pressed"
  swaymsg -q seat - cursor release button3
  sleep 0.3
  box_shown || fail "a click of the right button on OK dismissed the box"
  swaymsg -q seat - cursor press button1
  wait_until 10 sunk || fail "OK not drawn pressed: $(pixel_at "$x" "$y")"
  box_shown || fail "the press alone dismissed the box"
  swaymsg -q seat - cursor release button1
  wait_until 10 pad_has_no_box || fail "a click on OK did not dismiss the box"
}

# With nofocus the keys still reach the target, which the pad activates for them
# (Wayland gives keys to the focused window alone), also after the user clicked
# elsewhere.
case_nofocus() {
  start_text_target text
  start_key_target other
  start_pointer
  start_pad "$(profile 'noprompt ' 'nofocus ' 'pause 0' 'numb 1' 'rows 1' 'width 300' 'height 200' 'string Hi 1 0 hello')"
  wait_pad
  choose "$text_pid"
  text_mark text
  press 1
  wait_until 10 text_is text hello || fail "got '$(text_of text)'"
  click_view "$other_pid"
  wait_until 10 has_focus "$other_pid" || fail "a click on the other window did not focus it"
  press 1
  wait_until 10 text_is text hellohello || fail "after a click elsewhere: got '$(text_of text)'"
  [ -z "$(keys_pressed other)" ] || fail "the other window got: $(keys_pressed other | tr '\n' ' ')"
}

# The target closes: the next press types nothing anywhere and says so once on
# standard error; the pad goes on, and a new choice types again.  A target that closes
# in the middle of a string is survived as well.
case_target_closed() {
  start_text_target gone
  start_key_target stays
  start_pointer
  start_pad "$(profile 'noprompt ' 'pause 100' 'numb 2' 'rows 3' 'width 300' 'height 300' \
    'string a 1 0 a' 'string Long 2 0 abcdefghijklmnopqrstuvwxyz')"
  wait_pad
  choose "$gone_pid"
  press 1
  wait_until 10 text_is gone a || fail "the first target got '$(text_of gone)'"
  end_pid "$gone_pid"
  wait_until 10 gone "$gone_pid" || fail "the terminal did not close"
  press 1
  said_closed() { [ "$(pad_said | wc -l)" -ge 1 ]; }
  wait_until 10 said_closed || fail "the pad said nothing about the closed target"
  press 1
  running || fail "the pad ended after pressing for a closed target"
  # a new choice: its keys arrive, and nothing came before them
  choose_again
  choose "$stays_pid"
  press 1
  wait_until 10 key_seen stays a || fail "the new target got no a"
  [ "$(keys_pressed stays | tr '\n' ' ')" = "a " ] || fail "the new target got: $(keys_pressed stays | tr '\n' ' ')"
  [ "$(pad_said | wc -l)" -eq 1 ] || fail "expected one line about the closed target"
  echo "said: $(pad_said)"
  # closed in the middle of a string
  start_text_target midway
  choose_again
  choose "$midway_pid"
  press 2
  wait_until 10 text_has midway c || fail "the string did not begin"
  end_pid "$midway_pid"
  wait_until 10 gone "$midway_pid" || fail "the terminal did not close"
  choose_again
  choose "$stays_pid"
  press 1
  wait_until 10 presses_at_least stays 2 a || fail "after a target closed mid-string: $(keys_pressed stays | tr '\n' ' ')"
  keys_pressed stays | grep -qx z && fail "the rest of the string reached another window"
  running || fail "the pad ended"
  [ -z "$(keys_left_down stays)" ] || fail "keys left down: $(keys_left_down stays)"
  said_ok  # the lines about the closed target are expected here
}
# The target hidden in the middle of a string (sway's scratchpad, its way of minimizing,
# which sway does not report as minimized): the rest of the string is dropped, nothing
# reaches the window that has the focus then, and the pad says so once; a press while
# it is hidden types nothing and does not show it.  Shown again, the next press types
# the whole string into it.
#
# A window that takes the focus while a burst of keys is on its way would get them
# (Wayland gives keys to the window focused when they arrive); the pad then says so
# and types no more of the press (a case of the delivery tests).  Here the pause of
# 300 ms keeps the hiding, which comes right after a character arrived, well away from
# the next burst.
case_target_hidden() {
  start_text_target target
  start_key_target other
  start_pointer
  start_pad "$(profile 'noprompt ' 'pause 300' 'numb 1' 'rows 1' 'width 300' 'height 200' \
    'string Long 1 0 abcdefghij')"
  wait_pad
  choose "$target_pid"
  text_mark target
  press 1
  wait_until 10 text_has target c || fail "the string did not begin: '$(text_of target)'"
  swaymsg -q "[pid=$target_pid] move scratchpad"
  said_hidden() { pad_said | grep -q 'minimized or hidden'; }
  wait_until 10 said_hidden || fail "the pad said nothing about the hidden target: $(pad_said)"
  local typed
  typed=$(text_of target)
  case abcdefghij in "$typed"*) ;; *) fail "the target got '$typed', not the string's beginning" ;; esac
  [ "$typed" != abcdefghij ] || fail "the whole string was typed into the hidden target"
  press 1  # while it is hidden: nothing, and nothing more said
  wait_until 10 has_focus "$other_pid" || fail "the other window does not have the focus"
  mapped "$target_pid" && fail "a press while the target was hidden showed it again"
  swaymsg -q "[pid=$target_pid] scratchpad show"
  wait_until 10 mapped "$target_pid" || fail "the scratchpad did not show the target again"
  text_mark target
  press 1
  wait_until 20 text_is target abcdefghij || fail "shown again, the target got '$(text_of target)'"
  [ -z "$(keys_pressed other)" ] || fail "the window that was not the target got: $(keys_pressed other | tr '\n' ' ')"
  [ "$(pad_said | wc -l)" -eq 1 ] || fail "expected one line about the hidden target, the pad said: $(pad_said)"
  said_ok
}

# A switch of the keyboard layout (what a user's switch does: sway 1.7 puts the layout
# on the pad's keyboard too) between presses and in the middle of a string changes no
# character: in a terminal, every character; in wev, every keysym.  With de and fr, a
# case each.  (A switch that comes while a burst of keys is on its way is told and ends
# the press: a case of the delivery tests.  Here the pause of 150 ms keeps the switch,
# which comes right after a character arrived, well away from the next burst.)
layout_text_utf8='eésßyzYZ@;:<>|~{}[]\ äöü end'
layout_keysyms="e eacute s ssharp y z Y Z at semicolon colon less greater bar asciitilde braceleft braceright \
bracketleft bracketright backslash space adiaeresis odiaeresis udiaeresis space e n d"
layout_change() {
  local layout=$1 text
  start_text_target text
  start_key_target keys
  start_pointer
  text=$(printf '%s' "$layout_text_utf8" | iconv -f UTF-8 -t CP850)
  start_pad "$(profile 'noprompt ' 'pause 150' 'numb 1' 'rows 2' 'width 300' 'height 200' "string L 1 0 $text")"
  wait_pad
  choose "$text_pid"
  typed() {  # what the terminal got since the mark is the text, after a press
    wait_until 20 text_is text "$layout_text_utf8" || fail "$1: the terminal got '$(text_of text)'"
  }
  text_mark text
  press 1
  typed "before any switch"
  swaymsg -q input type:keyboard xkb_layout "$layout" || fail "sway did not take the layout $layout"
  text_mark text
  press 1
  typed "after a switch to $layout"
  text_mark text
  press 1
  wait_until 10 text_has text 'eé' || fail "the string did not begin: '$(text_of text)'"
  swaymsg -q input type:keyboard xkb_layout us  # in the pause after the second character
  typed "a switch from $layout in the middle of a string"
  choose_again
  choose "$keys_pid"
  press 1
  wait_until 20 presses_at_least keys 28 || fail "wev saw $(keys_pressed keys | tr '\n' ' ')"
  swaymsg -q input type:keyboard xkb_layout "$layout"
  press 1
  wait_until 20 presses_at_least keys 56 || fail "wev saw $(keys_pressed keys | tr '\n' ' ')"
  [ "$(keys_pressed keys | tr '\n' ' ')" = "$layout_keysyms $layout_keysyms " ] ||
    fail "wev saw: $(keys_pressed keys | tr '\n' ' ')"
  [ -z "$(keys_left_down keys)" ] || fail "keys left down: $(keys_left_down keys)"
}
case_layout_change_de() { layout_change de; }
case_layout_change_fr() { layout_change fr; }

# No key stays down after a press: the follow-up of a string button that names a string
# button (itself) posts that record's raw values, a key line may store two key-downs
# and no key-up.  Every press that wev saw has its release, as a key typed afterwards
# (by wtype) shows.
case_no_key_left_down() {
  start_key_target keys
  start_pointer
  start_pad "$(profile 'noprompt ' 'pause 0' 'numb 2' 'rows 1' 'width 400' 'height 200' 'string Self 1 1 abc' \
    'key TwoDowns 2 0x3B011006 0x00203B00 0x3C011006 0x00203C00')"
  wait_pad
  choose "$keys_pid"
  local n want marker
  while read -r n want marker; do
    press "$n"
    wait_until 10 key_seen keys "$want" || fail "button $n: no $want; wev saw $(keys_pressed keys | tr '\n' ' ')"
    marker_seen() { key_seen keys "$marker"; }
    user_keys_until marker_seen "$marker" || fail "button $n: wtype's $marker did not arrive"
    [ -z "$(keys_left_down keys | grep -v Shift_L)" ] || fail "button $n: keys left down: $(keys_left_down keys)"
  done <<'CASES'
1 c F11
2 F1 F12
CASES
  [ "$(keys_pressed keys | grep -v Shift_L | head -3 | tr '\n' ' ')" = "a b c " ] ||
    fail "wev saw: $(keys_pressed keys | tr '\n' ' ')"
}

# An end signal in the middle of a long string at pause 100 ends the pad at once, and
# every key it pressed is released: each press that wev saw has its release, as a key
# typed afterwards (by wtype) shows.
case_end_in_string() {
  start_key_target keys
  start_pointer
  local sig n
  n=0
  for sig in TERM INT HUP; do
    n=$((n + 1))
    start_pad "$(profile 'noprompt ' 'pause 100' 'numb 1' 'rows 1' 'width 300' 'height 200' \
      'string Long 1 0 abcdefghijklmnopqrstuvwxyzabcdefghijklmn')"
    wait_pad
    choose "$keys_pid"
    local before
    before=$(keys_pressed keys | grep -cx '[a-z]')
    press 1
    wait_until 10 presses_at_least keys $((before + 5)) '[a-z]' || fail "SIG$sig: the string did not begin"
    kill -"$sig" "$pad_pid"
    wait_exit
    [ "$status" -eq 0 ] || fail "SIG$sig: status $status"
    # a later key, seen to arrive, before looking at what came and what is left down
    swaymsg -q "[pid=$keys_pid] focus"
    later_seen() { key_seen keys "F$n"; }
    user_keys_until later_seen "F$n" || fail "SIG$sig: wtype's key did not arrive"
    [ "$(keys_pressed keys | grep -cx '[a-z]')" -lt $((before + 40)) ] || fail "SIG$sig: the whole string was typed"
    [ -z "$(keys_left_down keys | grep -v Shift_L)" ] || fail "SIG$sig: keys left down: $(keys_left_down keys)"
    [ -z "$(pad_said)" ] || fail "SIG$sig: the pad said: $(pad_said)"
  done
}

# The compositor going away ends the pad with one line on standard error and status 1.
case_compositor_gone() {
  start_pointer
  start_pad "$(profile 'noprompt ')"
  wait_pad
  swaymsg -q exit
  wait_exit
  [ "$status" -eq 1 ] || fail "status $status after the compositor went away"
  [ "$(pad_said | wc -l)" -eq 1 ] || fail "expected one line, the pad said: $(pad_said)"
  echo "said: $(pad_said)"
  said_ok
}

# The compositor going away in the middle of a long string (40 characters at pause
# 500: 20 s) ends the pad at once, as an end signal does, with one line and status 1.
case_compositor_gone_in_string() {
  start_text_target text
  start_pointer
  in_long_string text
  swaymsg -q exit
  wait_until 5 bash -c "! kill -0 $pad_pid 2>/dev/null" || fail "the pad was still typing 5 s after the compositor went"
  wait_exit
  [ "$status" -eq 1 ] || fail "status $status after the compositor went away"
  [ "$(pad_said | wc -l)" -eq 1 ] && pad_said | grep -q 'compositor has gone away' ||
    fail "expected one line about the compositor, the pad said: $(pad_said)"
  said_ok
}

# Without KEYFLICK_DISPLAY, a WAYLAND_DISPLAY (and no DISPLAY) means Wayland: the pad
# comes up there and types into a Wayland terminal.  KEYFLICK_DISPLAY=x11 without a
# DISPLAY says so and ends with status 1.
case_wayland_chosen() {
  start_text_target text
  start_pointer
  pad_w=300 pad_h=200 pad_rows=1 pad_cols=1
  pad_files
  env --default-signal=INT -u KEYFLICK_DISPLAY -u DISPLAY KEYFLICK_TRACE="$trace_file" \
    "$keyflick" "$(profile 'noprompt ' 'numb 1' 'rows 1' 'width 300' 'height 200' 'string w 1 0 wayland')" \
    >"$work/stdout" 2>"$said" &
  pad_pid=$!
  wait_pad
  choose "$text_pid"
  text_mark text
  press 1
  wait_until 10 text_is text wayland || fail "got '$(text_of text)'"
  stop_pad
  pad_files
  env -u DISPLAY KEYFLICK_DISPLAY=x11 "$keyflick" "$(profile 'noprompt ')" >"$work/stdout" 2>"$said" &
  pad_pid=$!
  wait_exit
  [ "$status" -eq 1 ] || fail "KEYFLICK_DISPLAY=x11 without DISPLAY: status $status"
  pad_said | grep -q 'DISPLAY' || fail "KEYFLICK_DISPLAY=x11 without DISPLAY: $(pad_said)"
  said_ok
}

# On a compositor without the protocols that the pad needs (a headless weston here, as
# GNOME and KDE are today) the pad says in one line what is missing.  Made to use
# Wayland, it then ends with status 1; left to choose, it carries on on the X display
# (the X session around this one).
case_no_protocols() {
  [ -z "${SWAYSOCK:-}" ] && [ -n "${DISPLAY:-}" ] ||
    fail "run this case with SESSION_COMPOSITOR=weston inside tests/x11/session.sh"
  local pro line
  pro=$(profile 'noprompt ')
  pad_files
  env KEYFLICK_DISPLAY=wayland "$keyflick" "$pro" >"$work/stdout" 2>"$said" &
  pad_pid=$!
  wait_exit
  [ "$status" -eq 1 ] || fail "KEYFLICK_DISPLAY=wayland: status $status"
  names_missing() {
    [ "$(pad_said | wc -l)" -eq 1 ] && pad_said | grep -qi 'layer.shell' &&
      pad_said | grep -qi 'foreign.toplevel' && pad_said | grep -qi 'virtual.keyboard'
  }
  names_missing || fail "KEYFLICK_DISPLAY=wayland: not one line that names the three protocols: $(pad_said)"
  echo "forced: $(pad_said)"
  said_ok
  pad_files
  env -u KEYFLICK_DISPLAY "$keyflick" "$pro" >"$work/stdout" 2>"$said" &
  pad_pid=$!
  x11_pad_up() { [ -n "$(xdotool search --onlyvisible --class '^Keyflick$' 2>/dev/null)" ]; }
  wait_until 20 x11_pad_up || fail "the pad did not come up on the X display $DISPLAY"
  running || fail "the pad ended"
  names_missing || fail "on X: not one line that names the three protocols: $(pad_said)"
  echo "on X: $(pad_said)"
  stop_pad
  said_ok
}

# The seat has no pointer when the pad starts (the pad's own virtual keyboard is its
# first device); once one comes, the pad takes it, and choosing works.
case_late_pointer() {
  start_key_target keys
  start_pad "$(profile 'noprompt ' 'pause 0' 'numb 1' 'rows 1' 'width 300' 'height 200' 'string k 1 0 k')"
  wait_pad
  start_pointer
  choose "$keys_pid"
  press 1
  wait_until 10 key_seen keys k || fail "wev saw: $(keys_pressed keys | tr '\n' ' ')"
}

# Keycodes of 255 or below, so that X programs (through XWayland) read every key: the
# built-in keys and three strings that need more distinct keysyms than one keymap of
# keycodes 8 to 255 holds reach xev exactly.
case_keycode_limit() {
  [ -n "${DISPLAY:-}" ] || fail "run this case in a session with SESSION_XWAYLAND=1"
  start_x_key_target x
  start_pointer
  # every printable ASCII character, and the 128 characters of code page 850 from 0x80
  local ascii high1 high2
  ascii=$(printf '%b' "$(printf '\\x%x' $(seq 33 126))" | head -c 76)
  high1=$(printf '%b' "$(printf '\\x%x' $(seq 128 191))")
  high2=$(printf '%b' "$(printf '\\x%x' $(seq 192 255))")
  start_pad "$(profile 'noprompt ' 'pause 0' 'numb 23' 'rows 12' 'width 400' 'height 780' \
    "string A 21 0 $ascii" "string H1 22 0 $high1" "string H2 23 0 $high2")"
  wait_pad
  choose "$x_pid"
  local n
  for n in $(seq 1 23); do
    press "$n"
  done
  local all_keys=$((20 + 76 + 64 + 64))
  wait_until 20 x_presses_at_least x "$all_keys" || fail "xev saw $(x_keys_pressed x | wc -l) of $all_keys presses"
  local over
  over=$(x_key_events x | awk '$2 > 255' | head -3)
  [ -z "$over" ] || fail "keycodes above 255: $over"
  [ "$(x_keys_pressed x | head -20 | tr '\n' ' ')" = "$builtin_keysyms " ] || fail "built-in keys: $(x_keys_pressed x | head -20 | tr '\n' ' ')"
  local typed want
  typed=$(x_typed x 20)
  want=$(printf '%s%s%s' "$ascii" "$high1" "$high2" | iconv -f CP850 -t UTF-8)
  [ "$typed" = "$want" ] || fail "xev read '$typed', not '$want'"
}
# The default pad as a user first sees it, with its prompt (dismissed with its OK
# button) and then without, kept as pictures in the build tree.
case_screenshot() {
  start_text_target text
  start_pointer
  start_pad ""
  wait_until 20 box_shown || fail "no prompt box"
  grim "$artifacts/wayland-prompt.png" || fail "no screenshot"
  # dismissed with its OK button this time
  click $(box_ok_point)
  wait_until 10 pad_has_no_box || fail "the prompt box did not go away with a click on OK"
  wait_pad
  # choosing its target, the pointer over the terminal shows pointer 200; drawn: the
  # pad's last button is not the terminal's colour
  choosing_at 320 600
  local x y
  read -r x y <<<"$(button_point 20)"
  drawn() { [ "$(pixel_at "$x" "$y")" != "$(pixel_at 10 790)" ]; }
  wait_until 10 drawn || fail "the pad's last button was not drawn"
  grim "$artifacts/wayland-default-pad.png" || fail "no screenshot"
  # the terminal chosen, the system menu open below the strip
  click 320 600
  open_menu
  grim "$artifacts/wayland-menu.png" || fail "no screenshot"
  echo "screenshots: $artifacts/wayland-prompt.png $artifacts/wayland-default-pad.png $artifacts/wayland-menu.png"
}
# pixel_at X Y: the colour of one pixel of the output, as #RRGGBB.
pixel_at() {
  grim -g "$1,$2 1x1" -t ppm - 2>/dev/null | tail -c 3 | od -An -tx1 | tr -d ' \n' | sed 's/^/#/'
}

# A case ends the test with its own status (run_case), and a passing one fails still
# if the pad wrote to standard error what the case did not look at.
# shellcheck source=../run_case.sh
. "$here/../run_case.sh"
run_case "$case_name"
[ -z "$(pad_said 2>/dev/null)" ] || fail "the pad wrote to standard error"
exit 0
