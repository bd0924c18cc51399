#!/usr/bin/env bash
# Builds Keyflick and runs the pad with the built-in buttons, or with the profile named
# as the first argument:  ./run.sh [PROFILE].  The pad chooses its display itself: the
# Wayland compositor of $WAYLAND_DISPLAY when it offers what the pad needs, else the X
# display of $DISPLAY (KEYFLICK_DISPLAY=x11 or =wayland forces one).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/setup-debian.sh" run
cmake -S "$here" -B "$here/build/release" -DCMAKE_BUILD_TYPE=Release -DKEYFLICK_TESTS=OFF -DKEYFLICK_BENCH=OFF >/dev/null
cmake --build "$here/build/release" -j"$(nproc)" >/dev/null
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "keyflick: no display (neither WAYLAND_DISPLAY nor DISPLAY is set)." >&2
  echo "Run it under a virtual display (Debian packages xvfb and xauth):  xvfb-run -a -s '-screen 0 1024x768x24' $here/run.sh $*" >&2
  echo "or try a profile headless:       $here/build/release/bin/keyflick-sim PROFILE < actions" >&2
  exit 1
fi
exec "$here/build/release/bin/keyflick" "$@"
