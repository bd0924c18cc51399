# pad_driver.sh - sourced by the Wayland pad tests and bench/wayland, after targets.sh,
# inside a session of tests/wayland/wayland_session.sh: runs the real pad and works it as a
# user would: where its frame and buttons are, the click that chooses its target,
# presses of its buttons, and what it said.
#
# The caller sets keyflick (the executable), work (a directory of its own) and fail.
# The pad runs with WAYLAND_DEBUG=client: the pointer events that the compositor sends
# it tell when it holds a surface under the pointer to take the choosing click, and
# when it sees the pointer on its frame before a button is pressed.  Its standard error
# is $work/stderr; pad_said is what the pad itself wrote there, the protocol aside.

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

# start_pad PROFILE_FILE|"" [ENV...]: runs the pad (its first frame at the output's
# top-right corner), with the profile if given, and NAME=VALUE settings of its
# environment.  The profile's size and grid go to pad_w, pad_h, pad_rows, pad_cols.
start_pad() {
  local profile=$1 args=()
  shift
  [ -z "$(pad_said 2>/dev/null)" ] || fail "the pad wrote to standard error"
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
  env --default-signal=INT KEYFLICK_DISPLAY=wayland WAYLAND_DEBUG=client "$@" \
    "$keyflick" "${args[@]}" >"$work/stdout" 2>"$work/stderr" &
  pad_pid=$!
}
# profile LINE...: writes the lines into a profile and prints its name.
profile_n=0
profile() {
  profile_n=$((profile_n + 1))
  printf '%s\n' "$@" >"$work/pad$profile_n.kfp"
  echo "$work/pad$profile_n.kfp"
}

# What the pad said on standard error, without the protocol lines of WAYLAND_DEBUG.
pad_said() { grep -av '^\[ *[0-9]*\.[0-9]*\] ' "$work/stderr"; }
protocol() { grep -a '^\[ *[0-9]*\.[0-9]*\] ' "$work/stderr"; }
log_mark() { log_at=$(protocol | wc -l); }
protocol_since() { protocol | tail -n +$((log_at + 1)); }
# The pointer is on one of the pad's surfaces: the last pointer event that the pad got
# since the mark is an enter or a move, not a leave.
pointer_on_pad() {
  protocol_since | grep -aE '\] wl_pointer@[0-9]+\.(enter|leave|motion)\(' | tail -1 | grep -qE '\.(enter|motion)\('
}
running() { kill -0 "$pad_pid" 2>/dev/null; }

# layers AWK_PROGRAM: runs the program over the pad's requests and events with its
# layer surfaces made known: l (the layer surface a line is about), surface_of[l],
# kind[l] (the namespace the pad gave it: "keyflick" the frame, "keyflick-box" a
# message box, "keyflick-menu" the system menu, "keyflick-capture" the surface that
# takes the pointer while the target is chosen), up[l] (made and not destroyed),
# w[l] and h[l] (its size), and frame and frame_layer (the frame's surface and layer
# surface); attached[s] and drawn[s]: a buffer attached to surface s, and committed;
# committed: the surface that a commit line committed a buffer to; t is a line's
# stamp in microseconds, modulo 2^32, as WAYLAND_DEBUG gives it.
layers() {
  protocol | awk '
    { t = $0; sub(/\].*/, "", t); sub(/^\[ */, "", t); sub(/\./, "", t); l = ""; committed = "" }
    /zwlr_layer_surface_v1@[0-9]+\./ { l = $0; sub(/.*zwlr_layer_surface_v1@/, "", l); sub(/[^0-9].*/, "", l) }
    /-> zwlr_layer_shell_v1@[0-9]+\.get_layer_surface\(new id / {
      l = $0; sub(/.*new id zwlr_layer_surface_v1@/, "", l); sub(/[^0-9].*/, "", l)
      s = $0; sub(/.*, wl_surface@/, "", s); sub(/,.*/, "", s); surface_of[l] = s
      k = $0; sub(/.*, "/, "", k); sub(/".*/, "", k); kind[l] = k; up[l] = 1; drawn[s] = 0
      if (k == "keyflick") { frame = s; frame_layer = l } }
    /-> zwlr_layer_surface_v1@[0-9]+\.set_size\(/ { m = $0; sub(/.*set_size\(/, "", m); split(m, v, /, |\)/); w[l] = v[1]; h[l] = v[2] }
    /-> zwlr_layer_surface_v1@[0-9]+\.destroy\(/ { up[l] = 0 }
    /-> wl_surface@[0-9]+\.(attach|commit)\(/ {
      s = $0; sub(/.*-> wl_surface@/, "", s); sub(/\..*/, "", s)
      if (index($0, ".attach(wl_buffer@")) attached[s] = 1
      else if (index($0, ".commit(") && attached[s]) { drawn[s] = 1; committed = s; attached[s] = 0 } }
    '"$1"
}
# frame_commits: the stamps of the pad's commits of a buffer to its frame, one a line.
frame_commits() {
  layers 'committed != "" && committed == frame { print t }'
}
# frame_origin: "X Y" of the frame's top-left corner on the output, from the margins it
# last asked for at the output's top and right edges.
frame_origin() {
  layers '/-> zwlr_layer_surface_v1@[0-9]+\.set_margin\(/ && l == frame_layer {
      m = $0; sub(/.*set_margin\(/, "", m); split(m, v, /, /); top = v[1]; right = v[2] }
    END { if (top != "") print '"$out_w"' - right - '"$pad_w"', top }'
}
# shown KIND: a layer surface of that kind is up and drawn.
shown() {
  layers 'END { for (x in up) if (up[x] && kind[x] == "'"$1"'" && drawn[surface_of[x]]) found = 1; exit !found }'
}
# A message box of the pad is up (made, not yet destroyed); box_shown: and drawn.
pad_has_box() {
  layers 'END { for (x in up) if (up[x] && kind[x] == "keyflick-box") found = 1; exit !found }'
}
pad_has_no_box() { ! pad_has_box; }
box_shown() { shown keyflick-box; }
# box_ok_point: "X Y" on the output of the middle of the OK button of the message box
# that is up: the box lies in the middle of the output, its OK button 80 x 26 in the
# middle of its bottom edge, 14 pixels above it (as the Wayland display lays it out).
box_ok_point() {
  layers 'END { for (b in up) if (up[b] && kind[b] == "keyflick-box") {
      x = int(('"$out_w"' - w[b]) / 2); y = int(('"$out_h"' - h[b]) / 2)
      print x + int(w[b] / 2), y + h[b] - 14 - 13; exit } }'
}
# The system menu is up and drawn, or not.
menu_shown() { shown keyflick-menu; }
menu_gone() { ! menu_shown; }
# menu_first_item_point: "X Y" on the output of the first item of the open menu, 10
# pixels below its top: the menu lies at the margins it asked for from the output's
# top-left corner.
menu_first_item_point() {
  layers '/-> zwlr_layer_surface_v1@[0-9]+\.set_margin\(/ && kind[l] == "keyflick-menu" {
      m = $0; sub(/.*set_margin\(/, "", m); split(m, v, /, |\)/); top = v[1]; left = v[4]; menu = l }
    END { if (menu != "") print left + int(w[menu] / 2), top + 10 }'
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

# pointer_seen_at X Y: the last pointer event that the pad got since the mark (an enter
# or a move) puts the pointer at X Y of the surface it is on.
pointer_seen_at() {
  protocol_since | grep -aE '\] wl_pointer@[0-9]+\.(enter|motion)\(' | tail -1 |
    grep -qE ", $1\.0+, $2\.0+\)\$"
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

# dismiss_box: Enter for the message box that is up (a fresh keyboard of wtype's may
# lose its first key: a Shift first).
dismiss_box() { wtype -k Shift_L -k Return; }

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
