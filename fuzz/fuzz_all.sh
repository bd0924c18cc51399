#!/usr/bin/env bash
# fuzz/fuzz_all.sh BUILD_DIR SECONDS: replays every kept regression input of every fuzz
# target, then fuzzes all targets side by side for SECONDS each.  Fails on a finding.
set -euo pipefail
build=$1
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)
status=0
pids=()
for dir in "$here"/*/; do
  name=$(basename "$dir")
  [ -f "$dir/CMakeLists.txt" ] || continue
  bin="$build/fuzz/$name/fuzz_$name"
  [ -x "$bin" ] || bin="$build/bin/fuzz_$name"
  if [ ! -x "$bin" ]; then
    echo "fuzz $name: no fuzz_$name was built in $build"; status=1; continue
  fi
  if [ -d "$dir/regressions" ] && [ -n "$(ls -A "$dir/regressions")" ]; then
    "$bin" "$dir"/regressions/* >/dev/null 2>&1 || { echo "fuzz $name: a regression input fails"; status=1; }
  fi
  work="$build/fuzz/$name/corpus"
  mkdir -p "$work" "$build/fuzz/$name/artifacts"
  seeds=()
  [ -d "$dir/seeds" ] && seeds=("$dir/seeds")
  "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/fuzz/$name/artifacts/" "$work" "${seeds[@]}" \
    >"$build/fuzz/$name/log.txt" 2>&1 &
  pids+=("$!:$name")
done
for entry in "${pids[@]}"; do
  pid=${entry%%:*}
  name=${entry#*:}
  if wait "$pid"; then
    echo "fuzz $name: no finding in ${seconds}s ($(grep -o 'stat::number_of_executed_units: [0-9]*' "$build/fuzz/$name/log.txt" | awk '{print $2}') runs)"
  else
    echo "fuzz $name: FINDING, see $build/fuzz/$name/log.txt"; tail -40 "$build/fuzz/$name/log.txt"; status=1
  fi
done
exit $status
