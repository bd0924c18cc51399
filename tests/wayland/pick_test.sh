#!/usr/bin/env bash
# pick_test.sh - the choice of the target by a click, as one table of cases that runs the
# same on every compositor: a headless sway (which the pad asks through its IPC) and a
# headless labwc (which has no IPC: the pad learns the window from the click given back
# to the compositor).  Run inside wayland_session.sh:
#
#   SESSION_COMPOSITOR=sway|labwc [SESSION_OUTPUTS=2] wayland_session.sh pick_test.sh KEYFLICK ARTIFACT_DIR CASE
#
# Every click comes from the test's own virtual pointer (virtual_pointer, by commands:
# the same on both compositors), at points of the compositor's layout.  The targets are
# terminals (foot running cat), undecorated, placed where the table says: by window
# rules on labwc (the session's SESSION_LABWC_RULES, written by CMake from the same
# table), floating and moved by IPC on sway.  What each received is read from the
# terminal itself; a check that something did not arrive comes after a later event has
# been seen to arrive.
set -uo pipefail
export LANG=C.UTF-8 LC_ALL=C.UTF-8

keyflick=$1
artifacts=$2
case_name=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/kf-wl-pick-test.XXXXXX")
compositor=${SESSION_COMPOSITOR:-sway}
pad_pid="" vp_fd=""
cleanup() {
  [ -n "$pad_pid" ] && end_pid "$pad_pid"
  # the pads' traces, for a person to read after a failure
  local t
  for t in "$work"/trace.*; do [ -e "$t" ] && cp "$t" "$artifacts/pick-$case_name-$compositor.${t##*.}.trace"; done
  [ -n "$vp_fd" ] && exec {vp_fd}>&-
  end_targets
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL ($case_name on $compositor): $*" >&2
  if [ -s "${said:-/nonexistent}" ]; then
    echo "--- keyflick's standard error:" >&2
    cat "$said" >&2
  fi
  if [ -s "${trace_file:-/nonexistent}" ]; then
    echo "--- the end of keyflick's trace:" >&2
    tail -n 20 "$trace_file" >&2
  fi
  exit 1
}
# shellcheck source=targets.sh
. "$here/targets.sh"
# shellcheck source=../skip.sh
. "$here/../skip.sh"
need_tool jq jq
need_tool foot foot
[ "$compositor" = labwc ] && need_tool wlr-randr wlr-randr
# shellcheck source=pad_driver.sh
. "$here/pad_driver.sh"

# ---- where the targets are: the layout's logical pixels, one table for both ----------
# NAME X Y W H (CMake writes labwc's window rules from the same lines: keep them alike)
declare -A places=(
  [a]="100 100 400 300"
  [b]="600 100 400 300"
  [c]="1380 100 400 300"   # on the second output, right of the first (1280 wide)
)

# ---- the mouse: the test's virtual pointer, driven by commands ------------------------
vp_n=0
start_mouse() {
  [ -x "${KF_VIRTUAL_POINTER:-}" ] || fail "KF_VIRTUAL_POINTER='${KF_VIRTUAL_POINTER:-}' does not name the virtual_pointer tool"
  : >"$work/pointer.out"
  vp_n=0
  exec {vp_fd}> >(exec "$KF_VIRTUAL_POINTER" >"$work/pointer.out" 2>&1)
  vp_pid=$!
  target_pids+=" $vp_pid"
  mouse_ready() { grep -q '^ready$' "$work/pointer.out"; }
  wait_until 10 mouse_ready || fail "no virtual pointer: $(cat "$work/pointer.out")"
}
# restart_mouse: a new virtual pointer in place of the old.  labwc 0.8 moves a virtual
# pointer no more once every output has gone and one has come back (a real mouse, a
# device of its own, is not affected).
restart_mouse() {
  exec {vp_fd}>&-
  end_pid "$vp_pid"
  start_mouse
}
# vp COMMAND: one command for the mouse, waited for.
vp() {
  vp_n=$((vp_n + 1))
  echo "$*" >&"$vp_fd"
  local want=$vp_n
  vp_done() { [ "$(grep -c '^ok$' "$work/pointer.out")" -ge "$want" ]; }
  wait_until 5 vp_done || fail "the virtual pointer did not answer '$*': $(tail -3 "$work/pointer.out")"
}
# The pad's output's place in the layout: the frame's points in the trace are its own.
pad_origin() { trace | awk '$2 == "pad" && $3 == "output" { x = $4; y = $5 } END { print x + 0, y + 0 }'; }
pad_output_size() { trace | awk '$2 == "pad" && $3 == "output" { w = $6; h = $7 } END { print w + 0, h + 0 }'; }
# point_at, click: at points of the layout (these replace targets.sh's, which ask sway).
point_at() { vp abs "$1" "$2"; }
click() { vp click "$1" "$2"; }
# point_on_frame X Y: X Y of the pad's output, over its frame, seen there by the pad.
point_on_frame() {
  local fx fy ox oy
  read -r fx fy <<<"$(frame_origin)"
  read -r ox oy <<<"$(pad_origin)"
  local x=$1 y=$2 lx=$(($1 - fx)) ly=$(($2 - fy))
  log_mark
  on_frame() { point_at $((ox + x)) $((oy + y)); pointer_seen_at "$lx" "$ly"; }
  point_at $((ox + x + 1)) $((oy + y))
  wait_until 10 on_frame || fail "the pad did not see the pointer on its frame at $lx,$ly"
}
press() {
  local x y
  read -r x y <<<"$(button_point "$1")"
  point_on_frame "$x" "$y"
  vp down
  vp up
}
# choose_at X Y: the click that chooses, once the pad holds the pointer there; waits
# until the pad has decided (a target, or a line on standard error).
choose_at() {
  local n
  n=$(decisions)
  choosing_at "$1" "$2"
  click "$1" "$2"
  decided() { [ "$(decisions)" -gt "$n" ]; }
  wait_until 10 decided || fail "the pad did not decide on the click at $1,$2"
}
decisions() { trace | awk '$2 == "target" && $3 == "chosen" || $2 == "told" { n++ } END { print n + 0 }'; }
chosen() { trace | awk '$2 == "target" && $3 == "chosen"' | wc -l; }
# choose NAME: a click in the lower left quarter of the window NAME.
choose() {
  local x y w h
  read -r x y w h <<<"${places[$1]}"
  choose_at $((x + w / 4)) $((y + h * 3 / 4))
  [ "$(trace | awk '$2 == "told"' | wc -l)" -eq "${told_before:-0}" ] || fail "choosing $1: $(pad_said)"
}

# ---- the targets ----------------------------------------------------------------------
# start_foot NAME: foot (app_id kf-NAME) running cat into $SESSION_DIR/NAME.text, in its
# place; the window mapped last is the active one.
start_foot() {
  local name=$1 x y w h
  read -r x y w h <<<"${places[$1]}"
  rm -f "$SESSION_DIR/$name.text"
  "$SESSION_AS_USER" foot -o workers=1 -o csd.preferred=none --app-id "kf-$name" --title "kf-$name" \
    sh -c "stty raw -echo && exec cat > \"\$SESSION_DIR/$name.text\"" >"$SESSION_DIR/$name.foot.log" 2>&1 &
  local pid=$!
  target_pids+=" $pid"
  printf -v "${name}_pid" '%s' "$pid"
  wait_until 20 test -e "$SESSION_DIR/$name.text" || fail "the terminal $name did not start cat"
  [ "$compositor" = sway ] && sway_place "$name"
  text_marks[$name]=0
}
# sway_place NAME: the window NAME floating in its place (asked again until it holds:
# the view may not have its app_id yet), and focused.
sway_place() {
  local name=$1 x y w h pid_var=${1}_pid
  read -r x y w h <<<"${places[$1]}"
  placed() {
    [ "$(view_rect "${!pid_var}")" = "$x $y $w $h" ] && return 0
    swaymsg -q "[app_id=\"^kf-$name\$\"] floating enable, resize set $w $h, move absolute position $x $y, focus"
    return 1
  }
  wait_until 10 placed || fail "sway did not place $name at $x $y $w $h: $(view_rect "${!pid_var}")"
}
# nothing_typed NAME...: none of the terminals got a byte.
nothing_typed() {
  local n
  for n in "$@"; do [ -z "$(text_of "$n")" ] || fail "$n got '$(text_of "$n")'"; done
}
# The profile of the cases: one button typing "xyz".
pad_profile() { profile 'noprompt ' 'pause 0' 'numb 1' 'rows 1' 'width 160' 'height 100' 'string T 1 0 xyz'; }
start() {
  start_mouse
  start_pad "$(pad_profile)"
  wait_pad
  told_before=0
}
# told WORDS: the pad said a line holding WORDS on standard error.
told() { pad_said | grep -qF -- "$1"; }

# ---- the cases ------------------------------------------------------------------------

# A click on a window that is not the active one chooses it; its press types into it alone.
case_inactive() {
  start_foot a
  start_foot b
  start
  choose a
  press 1
  wait_until 10 text_is a xyz || fail "the chosen window got '$(text_of a)'"
  nothing_typed b
}

# A click on the active window chooses it (nothing changes at the click: the keyboard
# leaving the capture tells that it landed on a window).
case_active() {
  start_foot a
  start_foot b
  start
  choose b
  press 1
  wait_until 10 text_is b xyz || fail "the active window, chosen, got '$(text_of b)'"
  nothing_typed a
}

# A click on no window chooses none: a line says so, and a press types nothing
# anywhere; a later choice works as ever (on labwc no root menu ate the click).
case_background() {
  start_foot a
  start_foot b
  start
  choose_at 300 600
  told "no window" || fail "the pad did not say that the click was on no window: '$(pad_said)'"
  said_ok
  told_before=1
  press 1
  # the next choice, by a new pad, types: and the first press had typed nothing
  stop_pad
  start_pad "$(pad_profile)"
  wait_pad
  told_before=0
  choose a
  press 1
  wait_until 10 text_is a xyz || fail "after the background click, the window chosen next got '$(text_of a)'"
  nothing_typed b
}

# The target closes between two presses: the press after types nothing anywhere and
# says so; the other window gets nothing.
case_closed() {
  start_foot a
  start_foot b
  start
  choose a
  press 1
  wait_until 10 text_is a xyz || fail "the chosen window got '$(text_of a)'"
  end_pid "$a_pid"
  a_gone() { ! kill -0 "$a_pid" 2>/dev/null; }
  wait_until 10 a_gone || fail "the terminal a did not end"
  press 1
  wait_until 10 told "has closed" || fail "the pad did not say that its target closed: '$(pad_said)'"
  said_ok
  nothing_typed b
}

# Two outputs: a window on each, the one on the second output active; the pad comes up
# on the output the compositor chooses (the trace says which), a click on either
# output chooses the window there, in that output's coordinates.
case_two_outputs() {
  start_foot a
  start_foot c
  start
  choose a
  press 1
  wait_until 10 text_is a xyz || fail "the window on the first output got '$(text_of a)'"
  nothing_typed c
  stop_pad
  start_pad "$(pad_profile)"
  wait_pad
  choose c
  press 1
  wait_until 10 text_is c xyz || fail "the window on the second output got '$(text_of c)'"
  [ "$(text_of a)" = xyz ] || fail "the first window got more: '$(text_of a)'"
}

# Scale 2 while the pad runs, its frame dragged to the left first: the frame stays on
# the output (its margins clamped again), and a press still reaches the target.  The
# screenshot shows pointer 200 drawn at the output's scale.
case_scale2() {
  start_foot a
  start
  choose a
  # the title strip dragged 700 pixels to the left
  local fx fy ox oy
  read -r fx fy <<<"$(frame_origin)"
  read -r ox oy <<<"$(pad_origin)"
  local sx=$((fx + 40)) sy=$((fy + frame_border + frame_strip / 2))
  point_on_frame "$sx" "$sy"
  vp down
  local step
  for step in 100 200 300 400 500 600 700; do point_at $((ox + sx - step)) $((oy + sy)); done
  vp up
  moved() { read -r fx fy <<<"$(frame_origin)"; [ "$fx" -lt 500 ]; }
  wait_until 10 moved || fail "the frame did not follow the drag: $(frame_origin)"
  if [ "$compositor" = sway ]; then
    swaymsg -q output HEADLESS-1 scale 2
  else
    "$SESSION_AS_USER" --no-record wlr-randr --output HEADLESS-1 --scale 2 || fail "wlr-randr could not set scale 2"
  fi
  local ow oh
  scaled() { read -r ow oh <<<"$(pad_output_size)"; [ "$ow" -le 640 ]; }
  wait_until 10 scaled || fail "the pad did not see the output at scale 2: $(pad_output_size)"
  on_output() { read -r fx fy <<<"$(frame_origin)"; [ "$fx" -ge 0 ] && [ $((fx + pad_w)) -le "$ow" ]; }
  wait_until 10 on_output || fail "the frame lies off the output (x $fx, width $pad_w, output $ow)"
  press 1
  wait_until 10 text_is a xyz || fail "after scale 2 the target got '$(text_of a)'"
  # a new choice at scale 2, for the cursor's picture in the screenshot
  stop_pad
  start_pad "$(pad_profile)"
  wait_pad
  choosing_at 200 300
  if command -v grim >/dev/null; then
    grim "$artifacts/pick-scale2-$compositor.png" 2>/dev/null || true
  fi
}

# A second button pressed while the choosing click is held: which window the user meant
# is in doubt, so none is chosen, and that is said; a press types nothing anywhere.
case_second_click() {
  start_foot a
  start_foot b
  start
  local x y w h n
  read -r x y w h <<<"${places[a]}"
  x=$((x + w / 4)) y=$((y + h * 3 / 4))
  n=$(decisions)
  choosing_at "$x" "$y"
  vp down
  vp down right
  vp up right
  vp up
  decided() { [ "$(decisions)" -gt "$n" ]; }
  wait_until 10 decided || fail "the pad did not decide on the click"
  told "second click" || fail "the pad did not say that a second click came: '$(pad_said)'"
  said_ok
  [ "$(chosen)" -eq 0 ] || fail "the pad chose a window: $(trace | grep 'target chosen')"
  press 1
  # a later event: a new pad's choice types, and the first press had typed nothing
  stop_pad
  start_pad "$(pad_profile)"
  wait_pad
  told_before=0
  choose b
  press 1
  wait_until 10 text_is b xyz || fail "the window chosen next got '$(text_of b)'"
  nothing_typed a
}

# A fractional scale (1.5): where the compositor offers the fractional-scale protocol the
# frame is drawn at 1.5 (a picture of 1.5 times its logical size, through a viewport),
# elsewhere at the integer scale above it; the choice and a press work as ever.
case_fractional() {
  start_foot a
  start
  local want=240
  local globals
  globals=$(wayland-info 2>/dev/null)
  grep -q wp_fractional_scale_manager_v1 <<<"$globals" && want=180
  if [ "$compositor" = sway ]; then
    swaymsg -q output HEADLESS-1 scale 1.5
  else
    "$SESSION_AS_USER" --no-record wlr-randr --output HEADLESS-1 --scale 1.5 || fail "wlr-randr could not set scale 1.5"
  fi
  at_scale() { trace | awk -v s="$want" '$2 == "frame" && $3 == "scale" && $5 == s { ok = 1 } END { exit !ok }'; }
  wait_until 10 at_scale || fail "the frame was not drawn at scale $want/120: $(trace | grep 'frame scale')"
  # its picture shown again since
  shown_since_scale() {
    trace | awk -v s="$want" '$2 == "frame" && $3 == "scale" && $5 == s { after = 1 } after && $2 == "shown" && $3 == "frame" { ok = 1 } END { exit !ok }'
  }
  wait_until 10 shown_since_scale || fail "the frame was not shown again at the new scale"
  choose a
  press 1
  wait_until 10 text_is a xyz || fail "at scale 1.5 the target got '$(text_of a)'"
  command -v grim >/dev/null && { grim "$artifacts/pick-fractional-$compositor.png" 2>/dev/null || true; }
}

# The same cases with the focus following the mouse: the window under the pointer is
# activated as soon as the capture lets the pointer through, before the click given
# back; that one activation is the answer.
case_inactive_ffm() { case_inactive; }
case_active_ffm() { case_active; }
case_background_ffm() { case_background; }

# output_name_at X Y: the name of the output whose top-left corner is X Y of the layout.
output_name_at() {
  if [ "$compositor" = sway ]; then
    swaymsg -t get_outputs -r | jq -r --argjson x "$1" --argjson y "$2" '.[] | select(.rect.x == $x and .rect.y == $y) | .name'
  else
    "$SESSION_AS_USER" --no-record wlr-randr --json |
      jq -r --argjson x "$1" --argjson y "$2" '.[] | select(.enabled and .position.x == $x and .position.y == $y) | .name'
  fi
}

# The pad's output goes away while the pad runs (a monitor unplugged): the compositor
# sends the pad's surface no closed; the pad shows its frame again on the output left,
# keeps its target (a window on the other output), and its next press types into it.
case_output_gone() {
  start_foot a
  start_foot c
  start_mouse
  point_at 1500 500
  start_pad "$(pad_profile)"
  wait_pad
  told_before=0
  local ox oy name target other
  read -r ox oy <<<"$(pad_origin)"
  # the compositor's choice of output (sway: the focused one; labwc: its own rule)
  if [ "$ox" -ge 1280 ]; then target=a other=c; else target=c other=a; fi
  choose "$target"
  press 1
  wait_until 10 text_is "$target" xyz || fail "the chosen window got '$(text_of "$target")'"
  name=$(output_name_at "$ox" "$oy")
  [ -n "$name" ] || fail "no output at $ox,$oy"
  if [ "$compositor" = sway ]; then
    swaymsg -q output "$name" unplug || fail "sway could not unplug $name"
  else
    "$SESSION_AS_USER" --no-record wlr-randr --output "$name" --off || fail "wlr-randr could not turn $name off"
  fi
  local gone_x=$ox gone_y=$oy
  moved_over() { read -r ox oy <<<"$(pad_origin)"; [ "$ox $oy" != "$gone_x $gone_y" ]; }
  wait_until 10 moved_over || fail "the pad's output is still the one that went away: $(pad_origin)"
  # shown again after the output went
  shown_again() {
    trace | awk -v gx="$gone_x" -v gy="$gone_y" '$2 == "pad" && $3 == "output" { after = ($4 != gx || $5 != gy) }
      after && $2 == "shown" && $3 == "frame" { ok = 1 } END { exit !ok }'
  }
  wait_until 10 shown_again || fail "the frame was not shown again on the output left"
  running || fail "the pad ended when its output went away"
  press 1
  wait_until 10 text_is "$target" xyzxyz || fail "after its output went, the target got '$(text_of "$target")'"
  nothing_typed "$other"
}

# ---- the bench: the time from the click to the pad's answer --------------------------
# BENCH_N rounds (default 20) of three picks each: the window that is not active, the
# active one, the background; each pick from the virtual pointer's press (its stamp) to
# the pad's trace line of the answer ("target chosen", or the line it told).  The
# figures go to BENCH_OUT as "KIND MICROSECONDS" lines.
case_bench() {
  local out=${BENCH_OUT:?BENCH_OUT names the file of the figures} n=${BENCH_N:-20} i kind name x y w h
  start_foot a
  start_foot b
  start_mouse
  # two cells, one button: a double right click on the empty one chooses again
  start_pad "$(profile 'noprompt ' 'pause 0' 'numb 1' 'rows 2' 'width 160' 'height 160' 'string T 1 0 xyz')"
  pad_rows=2 pad_cols=1
  wait_pad
  local last=b
  for ((i = 0; i < n; i++)); do
    for kind in inactive active background; do
      case $kind in
        inactive) name=$([ "$last" = a ] && echo b || echo a) ;;
        active) name=$last ;;
      esac
      if [ "$kind" = background ]; then
        x=300 y=600
      else
        read -r x y w h <<<"${places[$name]}"
        x=$((x + w / 4)) y=$((y + h * 3 / 4))
      fi
      local before presses
      before=$(decisions)
      presses=$(grep -c '^pressed ' "$work/pointer.out")
      choosing_at "$x" "$y"
      click "$x" "$y"
      decided() { [ "$(decisions)" -gt "$before" ]; }
      wait_until 10 decided || fail "round $i, $kind: the pad did not decide"
      local pressed answered
      pressed=$(grep '^pressed ' "$work/pointer.out" | sed -n "$((presses + 1))p" | cut -d' ' -f2)
      answered=$(trace | awk '$2 == "target" && $3 == "chosen" || $2 == "told" { t = $1 } END { print t }')
      echo "$kind $((answered - pressed))" >>"$out"
      [ "$kind" = background ] || last=$name
      said_ok
      # a new choice: a double click of the right button on the empty cell
      read -r x y <<<"$(button_point 2)"
      point_on_frame "$x" "$y"
      local ox oy
      read -r ox oy <<<"$(pad_origin)"
      vp click $((ox + x)) $((oy + y)) right
      vp click $((ox + x)) $((oy + y)) right
    done
  done
}

# Every output goes away (the last monitor unplugged) and one comes back: the pad stays,
# unshown meanwhile, shows its frame again on the output that came, and its next press
# types into the same target.
case_all_outputs_gone() {
  start_foot a
  start_mouse
  # two cells, one button: a double right click on the empty one chooses again
  start_pad "$(profile 'noprompt ' 'pause 0' 'numb 1' 'rows 2' 'width 160' 'height 160' 'string T 1 0 xyz')"
  pad_rows=2 pad_cols=1
  wait_pad
  told_before=0
  choose a
  press 1
  wait_until 10 text_is a xyz || fail "the chosen window got '$(text_of a)'"
  local shown_before
  shown_before=$(frame_commits | wc -l)
  if [ "$compositor" = sway ]; then
    swaymsg -q output HEADLESS-1 unplug || fail "sway could not unplug HEADLESS-1"
  else
    "$SESSION_AS_USER" --no-record wlr-randr --output HEADLESS-1 --off || fail "wlr-randr could not turn HEADLESS-1 off"
  fi
  frame_gone() { trace | tail -n 30 | grep -q 'gone frame'; }
  wait_until 10 frame_gone || fail "the frame's output went and the pad did not notice"
  running || fail "the pad ended when the last output went away"
  if [ "$compositor" = sway ]; then
    swaymsg -q create_output || fail "sway could not make an output"
  else
    "$SESSION_AS_USER" --no-record wlr-randr --output HEADLESS-1 --on || fail "wlr-randr could not turn HEADLESS-1 on"
  fi
  shown_again() { [ "$(frame_commits | wc -l)" -gt "$shown_before" ]; }
  wait_until 10 shown_again || fail "the frame was not shown again on the output that came"
  running || fail "the pad ended"
  [ "$compositor" = labwc ] && restart_mouse
  press 1
  wait_until 10 text_is a xyzxyz || fail "after the outputs went and came, the target got '$(text_of a)'"
  # and a new choice on the output that came (labwc: through the pad's own virtual
  # pointer, which must still move); sway put the window somewhere on the new output
  [ "$compositor" = sway ] && sway_place a
  local x y ox oy
  read -r x y <<<"$(button_point 2)"
  point_on_frame "$x" "$y"
  read -r ox oy <<<"$(pad_origin)"
  vp click $((ox + x)) $((oy + y)) right
  vp click $((ox + x)) $((oy + y)) right
  told_before=$(trace | awk '$2 == "told"' | wc -l)
  choose a
  press 1
  wait_until 10 text_is a xyzxyzxyz || fail "after a new choice the target got '$(text_of a)'"
}

"case_$case_name"
