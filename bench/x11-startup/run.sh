#!/usr/bin/env bash
# run.sh - the pad's start-up beside other programs of its kind, under Xvfb + openbox:
# for each program the median over RUNS runs (default 7) of the time from exec to its
# window being mapped, and of its peak RSS one second later; then the pad's ratios.
# Targets: start no slower than matchbox-keyboard, stay under 6 MB.
#
#   bench/x11-startup/run.sh MAP_TIMER KEYFLICK [RUNS]   (both from the build tree's bin/)
#
# Measure a Release build of keyflick: a sanitizer build is many times larger.
# BENCH_SMOKE=1 takes any number of runs and any build: the tests run the script once
# that way, so that it keeps working, and its figures mean nothing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
timer=$1 keyflick=$2 runs=${3:-7}
if [ "${BENCH_SMOKE:-0}" != 1 ]; then
  [ "$runs" -ge 5 ] || { echo "run.sh: at least 5 runs" >&2; exit 1; }
  if ldd "$keyflick" | grep -q libasan; then
    echo "run.sh: $keyflick is built with AddressSanitizer; measure a Release build" >&2
    exit 1
  fi
fi

bench_dir=$(mktemp -d "${TMPDIR:-/tmp}/kf-bench.XXXXXX")
trap 'rm -rf "$bench_dir"' EXIT
printf 'noprompt \n' >"$bench_dir/noprompt.kfp"

# name | command
cat >"$bench_dir/programs" <<PROGRAMS
keyflick|$keyflick $bench_dir/noprompt.kfp
xev|xev
matchbox-keyboard|matchbox-keyboard
xvkbd|xvkbd
PROGRAMS

# Inside one session: every program RUNS times, interleaved so that a slow moment of
# the machine falls on all of them alike.
measure() {
  local run name cmd
  for run in $(seq "$runs"); do
    while IFS='|' read -r name cmd; do
      if ! command -v "${cmd%% *}" >/dev/null; then continue; fi
      # shellcheck disable=SC2086
      echo "$name $("$timer" $cmd 2>/dev/null || echo fail fail)"
    done <"$bench_dir/programs"
  done
}
export -f measure
export timer runs bench_dir
"$here/../../tests/x11/session.sh" bash -c measure >"$bench_dir/samples"

median() {  # median of the numbers on standard input
  sort -n | awk '{v[NR]=$1} END{ if (NR==0) print "-"; else if (NR%2) print v[(NR+1)/2]; else print (v[NR/2]+v[NR/2+1])/2 }'
}

printf '%-18s %10s %10s   (medians of %d runs under Xvfb + openbox)\n' program "start ms" "RSS MB" "$runs"
declare -A start rss
while IFS='|' read -r name cmd; do
  s=$(awk -v n="$name" '$1==n && $2!="fail"{print $2}' "$bench_dir/samples" | median)
  r=$(awk -v n="$name" '$1==n && $3!="fail"{print $3}' "$bench_dir/samples" | median)
  [ "$s" = "-" ] && { printf '%-18s %10s\n' "$name" "not installed or no window"; continue; }
  start[$name]=$s
  rss[$name]=$(awk -v k="$r" 'BEGIN{printf "%.1f", k/1024}')
  printf '%-18s %10.1f %10s\n' "$name" "$s" "${rss[$name]}"
done <"$bench_dir/programs"

[ -n "${start[keyflick]:-}" ] || { echo "run.sh: $keyflick mapped no window" >&2; exit 1; }

echo
for peer in xev matchbox-keyboard xvkbd; do
  [ -n "${start[$peer]:-}" ] || continue
  awk -v n="$peer" -v ks="${start[keyflick]}" -v ps="${start[$peer]}" -v kr="${rss[keyflick]}" -v pr="${rss[$peer]}" \
    'BEGIN{printf "keyflick / %-18s start %.2f   RSS %.2f\n", n, ks/ps, kr/pr}'
done
echo
if [ "${BENCH_SMOKE:-0}" = 1 ]; then
  echo "BENCH_SMOKE: $runs run(s) of this build, not measured against the targets"
  exit 0
fi
if [ -n "${start[matchbox-keyboard]:-}" ]; then
  awk -v k="${start[keyflick]}" -v m="${start[matchbox-keyboard]}" \
    'BEGIN{printf "target: start no slower than matchbox-keyboard ... %s\n", (k <= m ? "met" : "MISSED")}'
fi
awk -v r="${rss[keyflick]}" 'BEGIN{printf "target: peak RSS under 6 MB ......................... %s\n", (r < 6 ? "met" : "MISSED")}'
