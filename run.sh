#!/usr/bin/env bash
# Builds Keyflick and runs the pad on $DISPLAY with the built-in buttons, or with
# the profile named as the first argument:  ./run.sh [PROFILE]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/setup-debian.sh" run
cmake -S "$here" -B "$here/build/release" -DCMAKE_BUILD_TYPE=Release -DKEYFLICK_TESTS=OFF -DKEYFLICK_BENCH=OFF >/dev/null
cmake --build "$here/build/release" -j"$(nproc)" >/dev/null
if [ -z "${DISPLAY:-}" ]; then
  echo "keyflick: no X display (DISPLAY is not set)." >&2
  echo "Run it under a virtual display (Debian package xvfb):  xvfb-run -a -s '-screen 0 1024x768x24' $here/run.sh $*" >&2
  echo "or try a profile headless:       $here/build/release/bin/keyflick-sim PROFILE < actions" >&2
  exit 1
fi
exec "$here/build/release/bin/keyflick" "$@"
