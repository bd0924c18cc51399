#!/usr/bin/env bash
# no_display_test.sh KEYFLICK - without a display the pad says so in one line that
# shows how to run it under Xvfb, and ends with status 1.  (Without a Wayland
# compositor either: with one, keyflick would run there.)
set -uo pipefail
err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u KEYFLICK_DISPLAY "$1" 2>&1 >/dev/null)
status=$?
[ "$status" -eq 1 ] || { echo "FAIL: exit status $status, not 1" >&2; exit 1; }
[ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] || { echo "FAIL: not one line: $err" >&2; exit 1; }
printf '%s' "$err" | grep -q "no X display" || { echo "FAIL: does not say there is no display: $err" >&2; exit 1; }
printf '%s' "$err" | grep -qF "xvfb-run -a -s '-screen 0 1024x768x24'" || { echo "FAIL: no xvfb-run line: $err" >&2; exit 1; }
exit 0
