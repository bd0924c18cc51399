#!/usr/bin/env bash
# Runs one example profile on a real X display (inside tests/x11/session.sh) with
# xev as the target, presses every button with xdotool, and fails on a button whose
# press brings xev no key at all: a key value that the X11 display cannot turn into
# a key, which the simulated screen, recording raw values, cannot see.
#
# usage: session.sh check_example_x11.sh KEYFLICK_SIM KEYFLICK PROFILE
# KF_GRAB_HOLDER names tests/x11's grab_holder, which tells whether the pad holds the
# pointer.  Every wait is a bounded poll on what it waits for.
set -uo pipefail
. "$(dirname "$0")/../skip.sh"
sim=$1 pad=$2 profile=$3
grab_holder=${KF_GRAB_HOLDER:?KF_GRAB_HOLDER names the grab_holder program}
name=${profile##*/}
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
need_tool xev x11-utils
need_tool xwininfo x11-utils
need_tool xdotool xdotool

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
pad_holds_pointer() { "$grab_holder" --try; [ $? -eq 1 ]; }

# The grid, from the simulated screen: each button's column and row from its place.
cp "$profile" "$work/quiet.kfp"
printf '\nnoprompt \n' >>"$work/quiet.kfp"
echo dump | "$sim" "$work/quiet.kfp" >"$work/layout.out" 2>&1
client_h=$(awk '/^client /{print $3}' "$work/layout.out")
cols=$(awk '/^button /{print $3}' "$work/layout.out" | sort -u | wc -l)
rows=$(awk '/^button /{print $4}' "$work/layout.out" | sort -u | wc -l)
mapfile -t cells < <(awk -v ch="$client_h" '/^button /{ w = $5; h = $6; print $2, int($3 / w), int((ch - $4 - h) / h) }' "$work/layout.out")
[ "${#cells[@]}" -gt 0 ] || { echo "FAIL: $name: the pad shows no button"; exit 1; }

# xev as the target, its output line by line.
stdbuf -oL xev -geometry 300x200+600+300 -event keyboard >"$work/xev.out" 2>&1 &
pids+=($!)
xev_window=""
xev_up() { xev_window=$(xdotool search --onlyvisible --name '^Event Tester$' 2>/dev/null | head -1); [ -n "$xev_window" ]; }
wait_until 10 xev_up || { echo "FAIL: xev did not come up"; exit 1; }

"$pad" "$work/quiet.kfp" >"$work/pad.err" 2>&1 &
pids+=($!)
pad_window=""
pad_up() { pad_window=$(xdotool search --onlyvisible --class '^Keyflick$' 2>/dev/null | head -1); [ -n "$pad_window" ]; }
wait_until 20 pad_up || { echo "FAIL: $name: the pad did not come up: $(cat "$work/pad.err")"; exit 1; }

# Choose xev once the pad holds the pointer: move over it (the pad takes the target
# from a motion), then release button 1 there; the pad lets the pointer go.
wait_until 10 pad_holds_pointer || { echo "FAIL: $name: the pad did not start choosing its target"; exit 1; }
read -r xev_x xev_y < <(xwininfo -id "$xev_window" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width:/{w=$2} /Height:/{h=$2} END{print x + int(w / 2), y + int(h / 2)}')
xdotool mousemove "$xev_x" "$xev_y" mousemove $((xev_x + 10)) $((xev_y + 10)) click 1
wait_until 10 "$grab_holder" --try || { echo "FAIL: $name: the click on xev did not end the choice"; exit 1; }

info=$(xwininfo -id "$pad_window")
x0=$(awk '/Absolute upper-left X/{print $4}' <<<"$info")
y0=$(awk '/Absolute upper-left Y/{print $4}' <<<"$info")
width=$(awk '/Width:/{print $2}' <<<"$info")
height=$(awk '/Height:/{print $2}' <<<"$info")
cw=$((width / cols)) ch=$((height / rows))

keys() { grep -c '^KeyPress' "$work/xev.out"; }
# Waits until xev has had no new key for 300 ms; prints the count.
settle() {
  local last now same=0
  last=$(keys)
  for _ in $(seq 100); do
    sleep 0.1
    now=$(keys)
    if [ "$now" = "$last" ]; then same=$((same + 1)); [ "$same" -ge 3 ] && break; else same=0; last=$now; fi
  done
  echo "$last"
}

failures=0
for cell in "${cells[@]}"; do
  read -r n c r <<<"$cell"
  before=$(settle)
  xdotool mousemove $((x0 + c * cw + cw / 2)) $((y0 + r * ch + ch / 2)) click 1
  got=$before
  for _ in $(seq 30); do
    got=$(keys)
    [ "$got" -gt "$before" ] && break
    sleep 0.1
  done
  if [ "$got" -le "$before" ]; then
    echo "FAIL: $name: button $n brought xev no key"
    failures=$((failures + 1))
  fi
done

[ "$failures" -eq 0 ] && echo "$name: ${#cells[@]} buttons pressed on X11, each reached xev ($(keys) key presses)"
[ "$failures" -eq 0 ]
