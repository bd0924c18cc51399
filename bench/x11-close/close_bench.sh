#!/usr/bin/env bash
# close_bench.sh - how soon the pad ends when its window is closed, under Xvfb + openbox:
# the window destroyed by another program (`xdotool windowclose`) while the pad is
# choosing its target, while it is idle, and in the middle of a string of characters
# outside the keymap (each one on a borrowed keycode, a character every 100 ms); then
# the window manager's close request in the middle of that string.  For each, the
# median and the worst of RUNS runs (default 9) of the time from the close to the
# window being gone and to the process's end, and every run's exit status and keymap.
#
#   bench/x11-close/close_bench.sh KEYFLICK CLOSE_TIMER GRAB_HOLDER KEYMAP_DUMP [RUNS]
#
# CLOSE_TIMER is bench/x11-close's, GRAB_HOLDER and KEYMAP_DUMP are tests/x11's (all
# in the build tree's bin/).  Measure a Release build of keyflick.  BENCH_SMOKE=1
# takes any number of runs and any build: the tests run the script once that way, so
# that it keeps working, and its figures mean nothing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
keyflick=$1 timer=$2 grab_holder=$3 keymap_dump=$4 runs=${5:-9}
if [ "${BENCH_SMOKE:-0}" != 1 ]; then
  [ "$runs" -ge 5 ] || { echo "close_bench.sh: at least 5 runs" >&2; exit 1; }
  if ldd "$keyflick" | grep -q libasan; then
    echo "close_bench.sh: $keyflick is built with AddressSanitizer; measure a Release build" >&2
    exit 1
  fi
fi

bench_dir=$(mktemp -d "${TMPDIR:-/tmp}/kf-close-bench.XXXXXX")
trap 'rm -rf "$bench_dir"' EXIT
# 40 characters of code page 850 that the US keymap lacks: a string of 4 s.
printf 'noprompt \nnumb 1\nrows 1\npause 100\nstring Long 1 0 %b\n' "$(printf '\\x%x' $(seq 128 167))" \
  >"$bench_dir/pad.kfp"

# Inside one session: every case RUNS times, interleaved so that a slow moment of the
# machine falls on all of them alike.  One line a run: CASE GONE_MS END_MS STATUS KEYMAP.
measure() {
  set -uo pipefail
  wait_until() {  # SECONDS COMMAND...: polls every 20 ms
    local tries=$(($1 * 50))
    shift
    for _ in $(seq "$tries"); do "$@" && return 0; sleep 0.02; done
    return 1
  }
  frame_up() { frame=$(xdotool search --onlyvisible --class '^Keyflick$' 2>/dev/null | head -1); [ -n "$frame" ]; }
  choosing() { ! "$grab_holder" --try; }
  keymap_changed() { [ "$("$keymap_dump")" != "$before" ]; }
  xev -geometry 300x200+600+100 -name kf-close-target >/dev/null 2>&1 &
  local xev_pid=$! target="" run how frame pad_pid times status before
  target_up() { target=$(xdotool search --onlyvisible --name '^kf-close-target$' 2>/dev/null | head -1); [ -n "$target" ]; }
  wait_until 20 target_up || { echo "close_bench.sh: xev did not come up" >&2; return 1; }
  before=$("$keymap_dump")
  for run in $(seq "$runs"); do
    for how in choosing idle string request; do
      "$keyflick" "$bench_dir/pad.kfp" >/dev/null 2>"$bench_dir/stderr" &
      pad_pid=$!
      wait_until 20 frame_up || { echo "close_bench.sh: no pad window" >&2; return 1; }
      wait_until 10 choosing || { echo "close_bench.sh: the pad is not choosing" >&2; return 1; }
      if [ "$how" != choosing ]; then
        xdotool mousemove --window "$target" 50 50 sleep 0.1 click 1
        wait_until 10 "$grab_holder" --try || { echo "close_bench.sh: the choice did not end" >&2; return 1; }
        sleep 0.3  # the hand-off and the beeps of the choice are over
      fi
      if [ "$how" = string ] || [ "$how" = request ]; then
        xdotool mousemove --window "$frame" 10 10 click 1
        wait_until 10 keymap_changed || { echo "close_bench.sh: the string borrowed no keycode" >&2; return 1; }
        sleep "0.5$((RANDOM % 10))"  # anywhere between two characters
      fi
      if [ "$how" = request ]; then
        times=$("$timer" request "$pad_pid" "$frame") || times="fail fail"
      else
        times=$("$timer" destroy "$pad_pid" "$frame") || times="fail fail"
      fi
      wait "$pad_pid"
      status=$?
      echo "$how $times $status $([ "$("$keymap_dump")" = "$before" ] && echo same || echo changed)"
    done
  done
  kill "$xev_pid"
}
export -f measure
export keyflick timer grab_holder keymap_dump runs bench_dir
"$here/../../tests/x11/session.sh" bash -c measure >"$bench_dir/samples"

median() {  # median of the numbers on standard input
  sort -n | awk '{v[NR]=$1} END{ if (NR==0) print "-"; else if (NR%2) print v[(NR+1)/2]; else print (v[NR/2]+v[NR/2+1])/2 }'
}
worst() { sort -n | tail -1; }

printf '%-34s %14s %14s   %s\n' "the window closed" "gone ms" "ended ms" "(median / worst of $runs runs)"
while read -r how label; do
  gone_median=$(awk -v h="$how" '$1==h && $2!="fail"{print $2}' "$bench_dir/samples" | median)
  gone_worst=$(awk -v h="$how" '$1==h && $2!="fail"{print $2}' "$bench_dir/samples" | worst)
  end_median=$(awk -v h="$how" '$1==h && $3!="fail"{print $3}' "$bench_dir/samples" | median)
  end_worst=$(awk -v h="$how" '$1==h && $3!="fail"{print $3}' "$bench_dir/samples" | worst)
  printf '%-34s %6s / %-6s %6s / %-6s\n' "$label" "$gone_median" "$gone_worst" "$end_median" "$end_worst"
done <<'CASES'
choosing destroyed while choosing
idle destroyed while idle
string destroyed in a string
request close request in a string
CASES
echo
awk '$4!=0 || $5!="same" || $2=="fail" {bad++} END{printf "runs with another status than 0, a keymap not as before, or no end: %d of %d\n", bad, NR}' \
  "$bench_dir/samples"
[ "${BENCH_SMOKE:-0}" = 1 ] && echo "BENCH_SMOKE: $runs run(s) of this build, figures not to be read"
exit 0
