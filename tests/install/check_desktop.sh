#!/usr/bin/env bash
# Validates the desktop entry and checks that it starts the pad with no argument, so
# that it comes up with the built-in buttons.  Skipped when desktop-file-validate is
# not installed (tests/skip.sh: a failure under CI=true).
#
# usage: check_desktop.sh ENTRY
set -uo pipefail
. "$(dirname "$0")/../skip.sh"
entry=$1
need_tool desktop-file-validate desktop-file-utils
out=$(desktop-file-validate "$entry" 2>&1) || { echo "FAIL: $out"; exit 1; }
[ -z "$out" ] || { echo "FAIL: desktop-file-validate reports: $out"; exit 1; }
exec_line=$(grep '^Exec=' "$entry")
[ "$exec_line" = "Exec=keyflick" ] || { echo "FAIL: $entry should start the bare pad, not '$exec_line'"; exit 1; }
grep -qx 'Icon=keyflick' "$entry" || { echo "FAIL: $entry does not name the installed icon keyflick"; exit 1; }
echo "desktop entry valid: $entry"
