#!/usr/bin/env bash
# wayland_bench.sh - the pad on Wayland beside the pad on X11 and beside wtype, in one
# run: medians over RUNS runs (default 7) of
#   - the start: exec to the first frame of the Wayland pad (its first buffer, painted,
#     committed to its frame, in a headless sway), and exec to the map of the X11 pad's
#     window (under Xvfb + openbox, as bench/x11-startup measures it).  The two are not
#     the same moment: the X11 pad paints on the Expose that follows the map, so its
#     figure has no painting in it; the Wayland figure has its painting, and counts from
#     before the `env` that starts the pad, where map_timer execs the X11 pad itself;
#   - 76 characters (every class, é ß Å ñ among them) into foot: from the click on the
#     pad's string button at pause 0, and from the start of `wtype` of the same text,
#     until the text is in the file that cat writes in foot;
#   - the peak RSS of each pad a second after its window came up, and of the Wayland
#     pad after typing;
#   - on KWin (where a KWin 6 runs; KWIN_DRIVER names tests/wayland-kwin's driver): a
#     string of 76 printable ASCII characters and F1 into foot, from the click on the
#     pad's button, with the tests' KWin session (tests/wayland-kwin/kwin_pad_test.sh);
#   - the end of the Wayland pad in the middle of a string at pause 500: from SIGTERM,
#     and from the compositor's exit (`swaymsg exit`, a sway of its own each run), to
#     the pad's exit.
# Targets: the Wayland pad starts no slower than the X11 pad, types the 76 characters
# at least as fast as wtype, and ends within 100 ms of either end.
#
#   bench/wayland/wayland_bench.sh KEYFLICK VIRTUAL_POINTER [MAP_TIMER|-] [RUNS]
#
# WAYLAND_PAD=0 says that this keyflick has no Wayland display yet: its rows are left
# empty.  A peer that is missing (no wtype, no Xvfb or map_timer) leaves its row empty
# too.  BENCH_SMOKE=1 takes any number of runs and any build (the test suite runs the
# script once that way, so that it keeps working); its figures mean nothing.  The
# Wayland pad runs with its debug trace on (KEYFLICK_TRACE), whose line for the frame's
# first buffer stamps the first frame; writing the trace costs it a little time.  wtype
# runs with a keyboard held on the seat (hold_keyboard in tests/wayland/targets.sh), as
# a user's seat has one; it begins each run with a Shift, so it types 77 keys to the
# pad's 76.
set -uo pipefail
# The text is compared in UTF-8, whatever locale the caller has.
export LANG=C.UTF-8 LC_ALL=C.UTF-8
here=$(cd "$(dirname "$0")" && pwd)
tests=$here/../../tests

if [ "${1:-}" = --inside ] || [ "${1:-}" = --gone ]; then
  # ---- inside a Wayland session ------------------------------------------------
  mode=$1 keyflick=$2 runs=$3 out=$4
  work=$(mktemp -d "${TMPDIR:-/tmp}/kf-wl-bench.XXXXXX")
  pad_pid=""
  fail() { echo "wayland_bench.sh: $*" >&2; pad_said 2>/dev/null | head -5 >&2; exit 1; }
  trap '[ -n "$pad_pid" ] && end_pid "$pad_pid"; end_targets; rm -rf "$work"' EXIT
  # shellcheck source=../../tests/wayland/targets.sh
  . "$tests/wayland/targets.sh"
  # shellcheck source=../../tests/wayland/pad_driver.sh
  . "$tests/wayland/pad_driver.sh"
  start_pointer
  start_text_target text
  bytes=$(printf '%s' "$text76_utf8" | wc -c)
  # since_us START_US: microseconds from START_US to now.
  since_us() { echo $(($(now_us) - $1)); }
  # ended_since START_US WHAT: waits for the pad (our child) to end; the time since START_US.
  ended_since() {
    wait "$pad_pid"
    echo "wayland $2 $(since_us "$1")" >>"$out"
    pad_pid=""
    said_ok
  }
  if [ "$mode" = --gone ]; then
    in_long_string text
    t0=$(now_us)
    swaymsg -q exit 2>/dev/null  # (sway may go before it answers)
    ended_since "$t0" gone
    exit 0
  fi
  # typed_in TEXT: waits until the terminal's file has the text after the mark.
  typed_in() {
    full() { [ "$(stat -c %s "$SESSION_DIR/text.text")" -ge $((${text_marks[text]} + bytes)) ]; }
    wait_until 10 full || fail "the text did not arrive: '$(text_of text)'"
    text_is text "$text76_utf8" || fail "the terminal got '$(text_of text)', not '$text76_utf8'"
  }
  if command -v wtype >/dev/null; then
    # Each wtype makes a new keyboard: one held on the seat meanwhile lets foot have
    # its own keyboard already, so that a run's first keys are not lost (hold_keyboard).
    swaymsg -q "[pid=$text_pid] focus"
    wait_until 10 has_focus "$text_pid" || fail "the terminal did not take the focus"
    hold_keyboard text
    for _ in $(seq "$runs"); do
      swaymsg -q "[pid=$text_pid] focus"
      wait_until 10 has_focus "$text_pid" || fail "the terminal did not take the focus"
      text_mark text
      t0=$(now_us)
      LC_ALL=C.UTF-8 wtype -k Shift_L -- "$text76_utf8"
      typed_in
      echo "wtype type $(since_us "$t0")" >>"$out"
    done
    end_pid "$holder_pid"  # the pad's rows start with no keyboard on the seat, as a user's pad
  fi
  if [ "${WAYLAND_PAD:-1}" = 1 ]; then
    profile=$work/bench.kfp
    printf '%s\n' 'noprompt ' 'pause 0' 'numb 1' 'rows 1' 'width 300' 'height 200' \
      "string Text 1 0 $text76_cp850" >"$profile"
    for _ in $(seq "$runs"); do
      start_pad "$profile"
      wait_pad
      first=$(frame_commits | head -1)
      echo "wayland start $((first - pad_started_us))" >>"$out"
      # the peak a second after the first frame, as the X11 pad's is taken
      sleep 1
      echo "wayland rss $(awk '/^VmHWM:/{print $2}' "/proc/$pad_pid/status")" >>"$out"
      choose "$text_pid"
      text_mark text
      read -r bx by <<<"$(button_point 1)"
      point_on_frame "$bx" "$by"
      t0=$(now_us)
      swaymsg -q seat - cursor press button1 && swaymsg -q seat - cursor release button1
      typed_in
      echo "wayland type $(since_us "$t0")" >>"$out"
      echo "wayland rss_typed $(awk '/^VmHWM:/{print $2}' "/proc/$pad_pid/status")" >>"$out"
      stop_pad
      said_ok
    done
    for _ in $(seq "$runs"); do
      in_long_string text
      t0=$(now_us)
      kill -TERM "$pad_pid"
      ended_since "$t0" signal
    done
  fi
  exit 0
fi

# ---- the run ----------------------------------------------------------------------
keyflick=$1 pointer=$2 timer=${3:--} runs=${4:-7}
if [ "${BENCH_SMOKE:-0}" != 1 ]; then
  [ "$runs" -ge 5 ] || { echo "wayland_bench.sh: at least 5 runs" >&2; exit 1; }
  if ldd "$keyflick" | grep -q libasan; then
    echo "wayland_bench.sh: $keyflick is built with AddressSanitizer; measure a Release build" >&2
    exit 1
  fi
fi
bench_dir=$(mktemp -d "${TMPDIR:-/tmp}/kf-wl-bench-run.XXXXXX")
trap 'rm -rf "$bench_dir"' EXIT
samples=$bench_dir/samples
: >"$samples"

# The X11 pad under Xvfb + openbox, exec to map and its RSS, as bench/x11-startup has it.
if [ "$timer" != - ] && command -v Xvfb >/dev/null; then
  printf 'noprompt \n' >"$bench_dir/noprompt.kfp"
  x11_runs() {
    local out
    for _ in $(seq "$runs"); do
      out=$("$timer" "$keyflick" "$bench_dir/noprompt.kfp" 2>/dev/null) || continue
      echo "x11 start ${out% *}"
      echo "x11 rss ${out#* }"
    done
  }
  export -f x11_runs
  export timer keyflick bench_dir runs
  "$tests/x11/session.sh" bash -c x11_runs | awk '{ if ($2 == "start") printf "%s %s %d\n", $1, $2, $3 * 1000; else print }' >>"$samples"
fi
# Wayland: wtype and the pad, in one sway.
samples_in=$bench_dir/wayland-samples
KF_VIRTUAL_POINTER=$pointer "$tests/wayland/wayland_session.sh" "$0" --inside "$keyflick" "$runs" "$samples_in" ||
  { echo "wayland_bench.sh: the Wayland runs failed" >&2; exit 1; }
cat "$samples_in" >>"$samples" 2>/dev/null
# The compositor's exit, a session each run (the Wayland pad's rows only).
if [ "${WAYLAND_PAD:-1}" = 1 ]; then
  for run in $(seq "$runs"); do
    KF_VIRTUAL_POINTER=$pointer "$tests/wayland/wayland_session.sh" "$0" --gone "$keyflick" 1 "$bench_dir/gone-$run" ||
      { echo "wayland_bench.sh: a run of the compositor's exit failed" >&2; exit 1; }
    cat "$bench_dir/gone-$run" >>"$samples"
  done
fi

# KWin: the pad on kwin_wayland --virtual (KWIN_DRIVER, the KWin tests' driver), where a
# KWin 6 runs; its rows stay empty elsewhere.
if [ "${WAYLAND_PAD:-1}" = 1 ] && [ -n "${KWIN_DRIVER:-}" ] && command -v kwin_wayland >/dev/null &&
  [ "$(kwin_wayland --version 2>/dev/null | sed -n 's/^kwin \([0-9]*\).*/\1/p')" -ge 6 ] 2>/dev/null; then
  BENCH_RUNS=$runs BENCH_OUT=$bench_dir/kwin-samples CI= \
    "$tests/wayland-kwin/kwin_pad_test.sh" "$keyflick" "$KWIN_DRIVER" "$here/../.." bench >/dev/null ||
    { echo "wayland_bench.sh: the KWin runs failed" >&2; exit 1; }
  cat "$bench_dir/kwin-samples" >>"$samples"
fi

median() {  # median of the numbers on standard input
  sort -n | awk '{v[NR]=$1} END{ if (NR==0) print "-"; else if (NR%2) print v[(NR+1)/2]; else print (v[NR/2]+v[NR/2+1])/2 }'
}
m() { awk -v w="$1" -v k="$2" '$1==w && $2==k {print $3}' "$samples" | median; }
ms() { local v; v=$(m "$1" "$2"); [ "$v" = - ] && echo - || awk -v v="$v" 'BEGIN{printf "%.1f", v/1000}'; }
mb() { local v; v=$(m "$1" "$2"); [ "$v" = - ] && echo - || awk -v v="$v" 'BEGIN{printf "%.1f", v/1024}'; }

printf '%-34s %14s %14s %10s   (medians of %d runs)\n' "" "Wayland pad" "X11 pad" wtype "$runs"
printf '%-34s %14s %14s %10s\n' "start to first frame / map, ms" "$(ms wayland start)" "$(ms x11 start)" -
printf '%-34s %14s %14s %10s\n' "76 characters into foot, ms" "$(ms wayland type)" - "$(ms wtype type)"
printf '%-34s %14s %14s %10s\n' "peak RSS 1 s after start, MB" "$(mb wayland rss)" "$(mb x11 rss)" -
printf '%-34s %14s %14s %10s\n' "peak RSS after typing, MB" "$(mb wayland rss_typed)" - -
printf '%-34s %14s %14s %10s\n' "SIGTERM in a string to exit, ms" "$(ms wayland signal)" - -
printf '%-34s %14s %14s %10s\n' "compositor gone to exit, ms" "$(ms wayland gone)" - -
echo
# On KWin the keys are the layout's: the text is printable ASCII, not the rows' above.
printf '%-52s %10s\n' "KWin: 76 ASCII characters into foot, ms" "$(ms kwin type)"
printf '%-52s %10s\n' "KWin: F1 into foot, ms" "$(ms kwin key)"
printf '%-52s %10s\n' "KWin: kwin_wayland --virtual up and granting, ms" "$(m kwin start_ms)"
echo
if [ "${BENCH_SMOKE:-0}" = 1 ]; then
  echo "BENCH_SMOKE: $runs run(s) of this build, not measured against the targets"
  exit 0
fi
target() {  # TEXT A B: met when A <= B
  [ "$2" = - ] || [ "$3" = - ] && { printf '%-52s %s\n' "target: $1" "not measured"; return; }
  awk -v t="target: $1" -v a="$2" -v b="$3" 'BEGIN{printf "%-52s %s\n", t, (a <= b ? "met" : "MISSED")}'
}
target "start no slower than the X11 pad" "$(m wayland start)" "$(m x11 start)"
target "76 characters at least as fast as wtype" "$(m wayland type)" "$(m wtype type)"
target "the end within 100 ms of SIGTERM" "$(m wayland signal)" 100000
target "the end within 100 ms of the compositor's" "$(m wayland gone)" 100000
