#!/usr/bin/env bash
# Validates the desktop entry and checks that it starts the pad with no argument, so
# that it comes up with the built-in buttons.  Exit status 77 (a skip) when
# desktop-file-validate is not installed.
#
# usage: check_desktop.sh ENTRY
set -uo pipefail
entry=$1
if ! command -v desktop-file-validate >/dev/null; then
  echo "SKIP: desktop-file-validate is not installed (Debian package desktop-file-utils)"
  exit 77
fi
out=$(desktop-file-validate "$entry" 2>&1) || { echo "FAIL: $out"; exit 1; }
[ -z "$out" ] || { echo "FAIL: desktop-file-validate reports: $out"; exit 1; }
exec_line=$(grep '^Exec=' "$entry")
[ "$exec_line" = "Exec=keyflick" ] || { echo "FAIL: $entry should start the bare pad, not '$exec_line'"; exit 1; }
grep -qx 'Icon=keyflick' "$entry" || { echo "FAIL: $entry does not name the installed icon keyflick"; exit 1; }
echo "desktop entry valid: $entry"
