#!/usr/bin/env bash
# Runs one example profile on a real X display (inside tests/x11/session.sh) with
# xev as the target, presses every button with xdotool, and fails on a button whose
# press brings xev no key at all: a key value that the X11 display cannot turn into
# a key, which the simulated screen, recording raw values, cannot see.
#
# usage: session.sh check_example_x11.sh KEYFLICK_SIM KEYFLICK PROFILE
set -uo pipefail
sim=$1 pad=$2 profile=$3
name=${profile##*/}
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
for tool in xev xdotool xwininfo stdbuf; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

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
for _ in $(seq 50); do
  xev_window=$(xdotool search --name '^Event Tester$' 2>/dev/null | head -1)
  [ -n "$xev_window" ] && break
  sleep 0.1
done
[ -n "$xev_window" ] || { echo "FAIL: xev did not come up"; exit 1; }

"$pad" "$work/quiet.kfp" >"$work/pad.err" 2>&1 &
pids+=($!)
pad_window=""
for _ in $(seq 100); do
  pad_window=$(xdotool search --class '^Keyflick$' 2>/dev/null | while read -r w; do
    xwininfo -id "$w" 2>/dev/null | grep -q 'Map State: IsViewable' && echo "$w"; done | head -1)
  [ -n "$pad_window" ] && break
  sleep 0.1
done
[ -n "$pad_window" ] || { echo "FAIL: $name: the pad did not come up: $(cat "$work/pad.err")"; exit 1; }
sleep 0.5

# Choose xev: move over it, then release button 1 there.
xdotool mousemove 700 380 && sleep 0.2 && xdotool mousemove 710 390 && sleep 0.2 && xdotool click 1
sleep 0.8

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
  xdotool mousemove $((x0 + c * cw + cw / 2)) $((y0 + r * ch + ch / 2)) && sleep 0.1 && xdotool click 1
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
