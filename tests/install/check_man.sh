#!/usr/bin/env bash
# Renders each man page as man(1) does, at the usual width of 80 columns, and fails
# on any warning of groff or tbl, or on a page that lacks one of the sections that a
# user looks for.  Skipped when man is not installed (tests/skip.sh: a failure under
# CI=true).
#
# usage: check_man.sh PAGE...
set -uo pipefail
. "$(dirname "$0")/../skip.sh"
need_tool man man-db
sections=("NAME" "SYNOPSIS" "DESCRIPTION" "ENVIRONMENT" "X RESOURCES" "FILES" "EXAMPLES" "SEE ALSO")
failures=0
for page in "$@"; do
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    echo "FAIL: $page renders with warnings:"
    echo "$warnings"
    failures=$((failures + 1))
  fi
  text=$(MANWIDTH=80 man -l "$page" 2>/dev/null)
  for s in "${sections[@]}"; do
    grep -qx "$s" <<<"$text" || { echo "FAIL: $page has no section $s"; failures=$((failures + 1)); }
  done
done
[ "$failures" -eq 0 ] && echo "man pages render cleanly: $*"
[ "$failures" -eq 0 ]
