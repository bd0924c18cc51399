#!/usr/bin/env bash
# options_test.sh KEYFLICK KEYFLICK_SIM VERSION - the command line of the built programs,
# as a table: the arguments, the exit status, what standard output and standard error
# hold (an extended regular expression each, "-" for empty).  No display is set: an
# option never opens a window, and the pad's own start, which needs a display, ends at
# once with status 1 (after saying which profile it could not read).  keyflick-sim
# takes its first argument as the profile, whatever it looks like.
set -uo pipefail
keyflick=$1 sim=$2 version=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/kf-options.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
printf 'noprompt \n' >good.kfp
printf 'frobnicate\n' >bad.kfp
mkdir adir
printf 'noprompt \n' >-x
failures=0

# run PROGRAM ARGS...: sets $out, $err, $status; no display, no input.
run() {
  "$@" </dev/null >"$work/out" 2>"$work/err"
  status=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}
matches() {  # TEXT PATTERN: "-" is the empty text
  if [ "$2" = - ]; then [ -z "$1" ]; else grep -Eq -- "$2" <<<"$1"; fi
}

usage='^usage: keyflick \[PROFILE\]'
while IFS='|' read -r program args want_status want_out want_err; do
  [ -z "$program" ] && continue
  exe=$keyflick
  [ "$program" = sim ] && exe=$sim
  # shellcheck disable=SC2086  # the arguments are words of the table
  run env -u DISPLAY -u WAYLAND_DISPLAY -u KEYFLICK_DISPLAY "$exe" $args
  want_out=${want_out//@VERSION@/$version}
  want_out=${want_out//@USAGE@/$usage}
  want_err=${want_err//@USAGE@/$usage}
  if [ "$status" != "$want_status" ] || ! matches "$out" "$want_out" || ! matches "$err" "$want_err"; then
    echo "FAIL: $program $args: status $status (want $want_status)"
    echo "  stdout: $out"
    echo "  stderr: $err"
    failures=$((failures + 1))
  else
    echo "ok: $program $args -> $status"
  fi
done <<'TABLE'
keyflick|--help|0|@USAGE@|-
keyflick|--help more|0|^  KEYFLICK_CODE_PAGE +Wayland: the code page|-
keyflick|--help|0|^Documentation: man keyflick, man keyflick-sim, /|-
keyflick|--version|0|^keyflick @VERSION@$|-
keyflick|--bogus|2|-|^keyflick: unknown option "--bogus"$
keyflick|-x|2|-|@USAGE@
keyflick|-h|2|-|unknown option "-h"
keyflick|--check|2|-|--check needs the name of a profile
keyflick|--check good.kfp|0|-|-
keyflick|--check bad.kfp|1|^bad.kfp:1: Unknown Profile keyword, Line number 1: frobnicate\\n$|-
keyflick|--check good.kfp bad.kfp missing.kfp|2|^bad.kfp:1: |^keyflick: cannot read the profile "missing.kfp": no such file in the current directory, along DPATH or along PATH$
keyflick|--check adir|2|-|^keyflick: cannot read the profile "adir": it is a directory$
keyflick|--check -- -x|0|-|-
keyflick|missing.kfp|1|-|^keyflick: cannot read the profile "missing.kfp": no such file in the current directory, along DPATH or along PATH
keyflick|./adir|1|-|^keyflick: cannot read the profile "./adir": it is a directory
keyflick|-- -x|1|-|no X display
keyflick|good.kfp|1|-|^keyflick: no X display
sim|--help|0|^msgbox desktop "Unable to read profile\.  Using programmed defaults\."|-
sim|-x|0|^capture client|-
sim|--version good.kfp|0|^msgbox desktop "Unable to read profile|-
TABLE

# Standard input as the profile, for the checker and the pad alike.
out=$(printf 'frobnicate\n' | "$keyflick" --check -)
status=$?
if [ "$status" -ne 1 ] || [ "$out" != '(standard input):1: Unknown Profile keyword, Line number 1: frobnicate\n' ]; then
  echo "FAIL: --check - : status $status, output: $out"
  failures=$((failures + 1))
else
  echo "ok: --check - (standard input)"
fi

# A profile the user may not read (only a user other than root can be refused).
if [ "$(id -u)" -ne 0 ]; then
  printf 'noprompt \n' >locked.kfp
  chmod 000 locked.kfp
  run "$keyflick" --check locked.kfp
  if [ "$status" -ne 2 ] || [ "$err" != 'keyflick: cannot read the profile "locked.kfp": permission denied' ]; then
    echo "FAIL: --check locked.kfp: status $status, stderr: $err"
    failures=$((failures + 1))
  else
    echo "ok: --check locked.kfp -> 2, permission denied"
  fi
elif command -v setpriv >/dev/null; then
  printf 'noprompt \n' >locked.kfp
  chmod 000 locked.kfp
  chmod 755 "$work"
  err=$(setpriv --reuid=65534 --regid=65534 --clear-groups "$keyflick" --check "$work/locked.kfp" 2>&1 >/dev/null)
  status=$?
  if [ "$status" -ne 2 ] || [ "$err" != "keyflick: cannot read the profile \"$work/locked.kfp\": permission denied" ]; then
    echo "FAIL: --check of a file that user nobody may not read: status $status, stderr: $err"
    failures=$((failures + 1))
  else
    echo "ok: --check locked.kfp as nobody -> 2, permission denied"
  fi
fi

[ "$failures" -eq 0 ] && echo "the command line answers as its table says"
[ "$failures" -eq 0 ]
