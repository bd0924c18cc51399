#!/usr/bin/env bash
# pick_bench.sh - the time from the click that chooses the target to the pad's answer, on
# every compositor that the machine has (sway, asked through its IPC; labwc, which has
# no IPC: the click is given back to it and its activation read): medians, and the
# slowest, of N picks of each kind (a window that is not the active one, the active
# one, the background), from the press of the test's virtual pointer to the pad's trace
# line of the answer.  Both stamps are the wall clock in microseconds; the figure holds
# the compositor's handling of the press and the release, the pad's reading of them,
# and the resolution.
#
#   bench/wayland/pick_bench.sh KEYFLICK VIRTUAL_POINTER [N]
#
# BENCH_SMOKE=1 (the test suite's run: any build, N small) only checks that it works.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tests=$here/../../tests
keyflick=$1 pointer=$2 n=${3:-20}
out=$(mktemp -d "${TMPDIR:-/tmp}/kf-pick-bench.XXXXXX")
trap 'rm -rf "$out"' EXIT
rules='<windowRule identifier="kf-a"><action name="ResizeTo" width="400" height="300"/><action name="MoveTo" x="100" y="100"/></windowRule><windowRule identifier="kf-b"><action name="ResizeTo" width="400" height="300"/><action name="MoveTo" x="600" y="100"/></windowRule>'

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else print int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
slowest() { sort -n | tail -1; }

printf '%-28s %12s %12s %12s   (µs: median / slowest of %d each)\n' "click to the pad's answer" \
  "not active" "active" "background" "$n"
status=0
for compositor in sway labwc; do
  command -v "$compositor" >/dev/null || { printf '%-28s %s\n' "$compositor" "(not installed)"; continue; }
  version=$("$compositor" --version 2>/dev/null | grep -oE '[0-9]+\.[0-9]+(\.[0-9]+)?' | head -1)
  figures=$out/$compositor
  if ! env KF_VIRTUAL_POINTER="$pointer" SESSION_COMPOSITOR="$compositor" SESSION_LABWC_RULES="$rules" \
      BENCH_OUT="$figures" BENCH_N="$n" \
      "$tests/wayland/wayland_session.sh" "$tests/wayland/pick_test.sh" "$keyflick" "$out" bench >"$out/$compositor.log" 2>&1; then
    echo "pick_bench.sh: the run on $compositor failed:" >&2
    tail -20 "$out/$compositor.log" >&2
    status=1
    continue
  fi
  row=()
  for kind in inactive active background; do
    row+=("$(awk -v k="$kind" '$1 == k { print $2 }' "$figures" | median) / $(awk -v k="$kind" '$1 == k { print $2 }' "$figures" | slowest)")
  done
  printf '%-28s %12s %12s %12s\n' "$compositor $version" "${row[@]}"
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) CPUs"
exit $status
