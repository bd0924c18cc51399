# pad_driver.sh - sourced by the Wayland pad tests and bench/wayland, after targets.sh,
# inside a session of tests/wayland/wayland_session.sh: runs the real pad and works it as a
# user would: where its frame and buttons are, the click that chooses its target,
# presses of its buttons, and what it said.
#
# The caller sets keyflick (the executable), work (a directory of its own) and fail.
# The pad runs with its debug trace on (KEYFLICK_TRACE, docs/wayland.md): its lines
# tell where the pad has put its surfaces and drawn them, and where it has seen the
# pointer, so that a click comes only once the pad holds a surface under the pointer
# to take it.  Each start of a pad has files of its own, $work/said.N (its standard
# error) and $work/trace.N, which nothing truncates while a pad may write to them.

# The output's size: sway's own word, or the size that the session gave weston.
if [ -n "${SWAYSOCK:-}" ]; then
  read -r out_w out_h <<<"$(swaymsg -t get_outputs -r | jq -r '.[0].rect | "\(.width) \(.height)"')"
else
  out_w=${SESSION_OUTPUT%x*} out_h=${SESSION_OUTPUT#*x}
fi

# The frame that the Wayland display draws around the client: a border on every side
# and the title strip along the top inside it (the display's FrameMetrics).
frame_border=2
frame_strip=20

# pad_files: the files of the next pad (said: its standard error; trace_file: its
# trace); what the one before said and nobody looked at fails the test first.
pad_n=0
said=/dev/null trace_file=/dev/null said_seen=0
pad_files() {
  [ -z "$(pad_said 2>/dev/null)" ] || fail "the pad wrote to standard error"
  pad_n=$((pad_n + 1))
  said=$work/said.$pad_n trace_file=$work/trace.$pad_n said_seen=0
}
# pad_said: what the pad itself wrote on standard error since the case last looked
# (said_ok); said_ok: the case has looked at it, and it was expected.
pad_said() { tail -c +$((said_seen + 1)) "$said" 2>/dev/null; }
said_ok() { said_seen=$(stat -c %s "$said" 2>/dev/null || echo 0); }

# start_pad PROFILE_FILE|"" [ENV...]: runs the pad (its first frame at the output's
# top-right corner), with the profile if given, and NAME=VALUE settings of its
# environment.  The profile's size and grid go to pad_w, pad_h, pad_rows, pad_cols.
start_pad() {
  local profile=$1 args=()
  shift
  pad_files
  [ -n "$profile" ] && args=("$profile")
  pad_w=120 pad_h=280 pad_rows=10 pad_cols=2
  if [ -n "$profile" ]; then
    local v
    v=$(sed -n 's/^width \([0-9]*\)$/\1/p' "$profile" | tail -1); [ -n "$v" ] && pad_w=$v
    v=$(sed -n 's/^height \([0-9]*\)$/\1/p' "$profile" | tail -1); [ -n "$v" ] && pad_h=$v
    v=$(sed -n 's/^rows \([0-9]*\)$/\1/p' "$profile" | tail -1)
    if [ -n "$v" ]; then
      local numb
      numb=$(sed -n 's/^numb \([0-9]*\)$/\1/p' "$profile" | tail -1)
      pad_rows=$v pad_cols=$(((${numb:-20} + v - 1) / v))
    fi
  fi
  # SIGINT in force, as for a pad started from a terminal.  (pad_started_us: when, for
  # the bench.)
  pad_started_us=$(now_us)
  env --default-signal=INT KEYFLICK_DISPLAY=wayland KEYFLICK_TRACE="$trace_file" "$@" \
    "$keyflick" "${args[@]}" >"$work/stdout" 2>"$said" &
  pad_pid=$!
}
# profile LINE...: writes the lines into a profile and prints its name.
profile_n=0
profile() {
  profile_n=$((profile_n + 1))
  printf '%s\n' "$@" >"$work/pad$profile_n.kfp"
  echo "$work/pad$profile_n.kfp"
}

# The pad's trace, and the part of it since the mark (log_mark).
trace() { cat "$trace_file" 2>/dev/null; }
log_mark() { log_at=$(trace | wc -l); }
trace_since() { trace | tail -n +$((log_at + 1)); }
# last_pointer: the last pointer line since the mark, without its stamp: "pointer enter
# KIND X Y", "pointer motion KIND X Y" or "pointer leave".
last_pointer() { trace_since | awk '$2 == "pointer"' | tail -1 | cut -d' ' -f2-; }
# The pointer is on the surface with which the pad takes it to choose its target: the
# last pointer event that the pad got since the mark is an enter or a move there.
pointer_on_pad() { last_pointer | grep -qE '^pointer (enter|motion) capture '; }
running() { kill -0 "$pad_pid" 2>/dev/null; }

# surfaces AWK_PROGRAM: runs the program over the trace's surface lines with what they
# tell made known: kind and id of the line's surface (k, id: "frame" and the frame's
# handle, "box" and the box's number, "menu", "capture"), up[k, id] (a buffer of it
# shown, and not gone since), and for each its place x[k, id], y[k, id] (its top-left
# corner on the output) and size w[k, id], h[k, id]; shown is 1 on a line that showed a
# buffer; t is a line's stamp in microseconds.
surfaces() {
  trace | awk '
    $2 == "shown" || $2 == "placed" || $2 == "gone" {
      t = $1; k = $3; shown = 0; n = 4
      if (k == "frame" || k == "box") { id = $4; n = 5 } else id = ""
      if ($2 == "gone") { up[k, id] = 0 } else {
        x[k, id] = $n; y[k, id] = $(n + 1); w[k, id] = $(n + 2); h[k, id] = $(n + 3)
        if ($2 == "shown") { up[k, id] = 1; shown = 1 } }
      if (k == "frame") frame = id
    }
    '"$1"
}
# frame_commits: the stamps of the pad's commits of a buffer to its frame, one a line.
frame_commits() { surfaces 'shown && k == "frame" { print t }'; }
# frame_origin: "X Y" of the frame's top-left corner on the output, where the pad last
# put it.
frame_origin() { surfaces 'END { if (frame != "") print x["frame", frame], y["frame", frame] }'; }
# shown KIND: a surface of that kind is up and drawn.
shown() { surfaces 'END { for (s in up) { split(s, p, SUBSEP); if (up[s] && p[1] == "'"$1"'") found = 1 }; exit !found }'; }
# A message box of the pad is up and drawn, or none is.
box_shown() { shown box; }
pad_has_box() { box_shown; }
pad_has_no_box() { ! box_shown; }
# box_ok_point: "X Y" on the output of the middle of the OK button of the message box
# that is up: its OK button is 80 x 26 in the middle of its bottom edge, 14 pixels
# above it (as the Wayland display lays it out).
box_ok_point() {
  surfaces 'END { for (s in up) { split(s, p, SUBSEP); if (up[s] && p[1] == "box") {
      print x[s] + int(w[s] / 2), y[s] + h[s] - 14 - 13; exit } } }'
}
# The system menu is up and drawn, or not.
menu_shown() { shown menu; }
menu_gone() { ! menu_shown; }
# menu_first_item_point: "X Y" on the output of the first item of the open menu, 10
# pixels below its top.
menu_first_item_point() {
  surfaces 'END { s = "menu" SUBSEP ""; if (up[s]) print x[s] + int(w[s] / 2), y[s] + 10 }'
}
# open_menu: a right click on the pad's title strip opens its system menu.
open_menu() {
  local fx fy
  read -r fx fy <<<"$(frame_origin)"
  point_on_frame $((fx + pad_w / 2)) $((fy + frame_border + frame_strip / 2))
  swaymsg -q seat - cursor press button3 && swaymsg -q seat - cursor release button3
  wait_until 10 menu_shown || fail "the system menu did not open"
}
# The pad's frame is on the output: it has committed a buffer to it.
pad_shown() { [ -n "$(frame_commits | head -1)" ]; }
wait_pad() { wait_until 20 pad_shown || fail "the pad did not show its window"; running || fail "the pad ended"; }

# button_point N: "X Y" on the output of the middle of button N (from 1, row by row).
button_point() {
  local n=$(($1 - 1)) fx fy
  read -r fx fy <<<"$(frame_origin)"
  local x0=$((fx + frame_border)) y0=$((fy + frame_border + frame_strip))
  local cw=$(((pad_w - 2 * frame_border) / pad_cols)) ch=$(((pad_h - 2 * frame_border - frame_strip) / pad_rows))
  echo "$((x0 + (n % pad_cols) * cw + cw / 2)) $((y0 + (n / pad_cols) * ch + ch / 2))"
}

# button_top_left N: "X Y" on the output of the pixel inside the top-left corner of
# button N's bevel (one pixel in from its corner).
button_top_left() {
  local n=$(($1 - 1)) fx fy
  read -r fx fy <<<"$(frame_origin)"
  local x0=$((fx + frame_border)) y0=$((fy + frame_border + frame_strip))
  local cw=$(((pad_w - 2 * frame_border) / pad_cols)) ch=$(((pad_h - 2 * frame_border - frame_strip) / pad_rows))
  echo "$((x0 + (n % pad_cols) * cw + 1)) $((y0 + (n / pad_cols) * ch + 1))"
}
# The overlay that takes the pointer while the pad chooses its target is gone.
gone_capture() { ! shown capture; }
# frame_height: the height of the frame as last shown (the strip's alone when minimized).
frame_height() { surfaces 'END { if (frame != "") print h["frame", frame] }'; }

# pointer_seen_at X Y: the last pointer event that the pad got since the mark (an enter
# or a move) puts the pointer at X Y of its frame, within a pixel (a compositor that
# computes the point in floating point may give 149.996 for 150).
pointer_seen_at() {
  last_pointer | awk -v x="$1" -v y="$2" '$2 ~ /^(enter|motion)$/ && $3 == "frame" {
      dx = $4 - x; dy = $5 - y; ok = dx > -1 && dx < 1 && dy > -1 && dy < 1 } END { exit !ok }'
}
# point_on_frame X Y: moves the pointer to X Y of the output, over the pad's frame, and
# waits until the pad has seen it there on the frame's surface (not on the surface it
# covers the output with while it chooses its target).
point_on_frame() {
  local fx fy
  read -r fx fy <<<"$(frame_origin)"
  local x=$1 y=$2 lx=$(($1 - fx)) ly=$(($2 - fy))
  log_mark
  on_frame() { point_at "$x" "$y"; pointer_seen_at "$lx" "$ly"; }
  # (a move to the point where the pointer is already is no move: one pixel aside first)
  point_at $((x + 1)) "$y"
  wait_until 10 on_frame || fail "the pad did not see the pointer on its frame at $lx,$ly"
}
# press N: a click on button N, as a user's.
press() {
  local x y
  read -r x y <<<"$(button_point "$1")"
  point_on_frame "$x" "$y"
  swaymsg -q seat - cursor press button1 && swaymsg -q seat - cursor release button1
}

# choosing_at X Y: moves the pointer to X Y, away from the pad, and waits until the pad,
# choosing its target, has a surface under it there (it has seen the pointer enter or
# move on it).
choosing_at() {
  local px=$1 py=$2
  log_mark
  wiggle() { point_at "$px" "$py"; point_at $((px + 1)) "$py"; pointer_on_pad; }
  wait_until 10 wiggle || fail "the pad did not take the pointer to choose its target"
  point_at "$px" "$py"
}
# choose PID: the pad, choosing its target, takes the toplevel of PID: a click on a point
# of that window away from the pad, once the pad holds the pointer there.
choose() {
  local x y w h px py
  read -r x y w h <<<"$(view_rect "$1")"
  px=$((x + w / 4)) py=$((y + h * 3 / 4))
  choosing_at "$px" "$py"
  click "$px" "$py"
}
# choose_again: a double click of the right button on the pad's client, where no
# button is (the last cell of the grid), starts a new choice.
choose_again() {
  local x y
  read -r x y <<<"$(button_point $((pad_rows * pad_cols)))"
  point_on_frame "$x" "$y"
  swaymsg -q seat - cursor press button3 && swaymsg -q seat - cursor release button3 &&
    swaymsg -q seat - cursor press button3 && swaymsg -q seat - cursor release button3
}

# in_long_string NAME: a pad typing a string of 40 characters at pause 500 (20 s) into
# the terminal NAME (start_text_target), two of them arrived.
in_long_string() {
  local pid_var=${1}_pid
  start_pad "$(profile 'noprompt ' 'pause 500' 'numb 1' 'rows 1' 'width 300' 'height 200' \
    'string Long 1 0 abcdefghijklmnopqrstuvwxyzabcdefghijklmn')"
  wait_pad
  choose "${!pid_var}"
  text_mark "$1"
  press 1
  wait_until 10 text_has "$1" b || fail "the long string did not begin: '$(text_of "$1")'"
}

# dismiss_box: Enter for the message box that is up, until it goes.
dismiss_box() { user_keys_until pad_has_no_box Return || fail "the prompt box did not go away with Enter"; }

# wait_exit: waits for the pad to end; its status in $status.
wait_exit() {
  wait_until 20 bash -c "! kill -0 $pad_pid 2>/dev/null" || fail "the pad did not end"
  wait "$pad_pid"
  status=$?
  pad_pid=""
}
stop_pad() { end_pid "$pad_pid"; pad_pid=""; }


# A string of 76 characters (as many as a string may have) of every printable class:
# capitals, small letters, digits, blanks, every ASCII punctuation mark, and é ß Å ñ,
# in the profile as code page 850 bytes.
text76_utf8='The QUICK brown fox 0123456789 !"#$%&'"'"'()*+,-./:;<=>?@[\]^_`{|}~ éßÅñ jumps!!'
text76_cp850=$(printf '%s' "$text76_utf8" | iconv -f UTF-8 -t CP850)
[ "$(printf '%s' "$text76_utf8" | LC_ALL=C.UTF-8 wc -m)" -eq 76 ] || fail "the test's string is not 76 characters long"
