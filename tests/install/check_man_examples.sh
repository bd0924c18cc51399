#!/usr/bin/env bash
# The man pages' examples as a user copies them from the rendered page (where trailing
# blanks are lost): keyflick(1)'s profile reads without a message or a warning, and
# keyflick-sim runs it; keyflick-sim(1)'s printf writes the profile it describes.
# Skipped when man is not installed (tests/skip.sh: a failure under CI=true).
#
# usage: check_man_examples.sh KEYFLICK_PAGE SIM_PAGE KEYFLICK KEYFLICK_SIM
set -uo pipefail
. "$(dirname "$0")/../skip.sh"
need_tool man man-db
page=$1 sim_page=$2 keyflick=$3 sim=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# What a terminal shows, as a copy takes it: no blank at the end of a line.
rendered() { MANWIDTH=80 man -l "$1" 2>/dev/null | sed 's/ *$//'; }

rendered "$page" | sed -n '/^ *\* my\.kfp/,/^ *string Hello/p' | sed 's/^ *//' >my.kfp
[ "$(wc -l <my.kfp)" -ge 5 ] || fail "no example profile in $page: $(cat my.kfp)"
out=$("$keyflick" --check my.kfp 2>&1)
status=$?
[ "$status" -eq 0 ] && [ -z "$out" ] || fail "keyflick --check of the copied example: status $status: $out"
trace=$(rendered "$page" | sed -n "/^ *keyflick-sim my.kfp <<'END'/,/^ *END\$/p" | sed '1d;$d;s/^ *//' | "$sim" my.kfp)
grep -q '^post ' <<<"$trace" || fail "keyflick-sim typed nothing with the copied example: $trace"
grep -q '^msgbox' <<<"$trace" && fail "keyflick-sim showed a box with the copied example: $trace"

command=$(rendered "$sim_page" | tr '\n' ' ' | grep -o "printf 'noprompt \\\\n' > pad.kfp")
[ -n "$command" ] || fail "no printf command in $sim_page"
eval "$command"
[ "$(od -An -c pad.kfp | tr -s ' ')" = " n o p r o m p t \n" ] || fail "the printf of $sim_page wrote: $(od -c pad.kfp)"

[ "$failures" -eq 0 ] && echo "the man pages' examples work as copied from the rendered pages"
[ "$failures" -eq 0 ]
