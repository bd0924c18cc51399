#!/usr/bin/env bash
# module_test.sh KEYFLICK - keyflick loads its Wayland display (keyflick-wayland.so,
# beside it in the tree) only when the choice may be Wayland, and says so in one line
# when it cannot.  No display and no compositor are needed: each run ends at the
# choice, or at the X connection that follows it.
set -uo pipefail
keyflick=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/kf-module.XXXXXX")
trap 'rm -rf "$work"' EXIT
# keyflick alone, without the module folder beside it.
mkdir "$work/bin"
cp "$keyflick" "$work/bin/keyflick"
alone=$work/bin/keyflick
failures=0

# run VARIABLES... -- PROGRAM: sets $status, $err (standard error, loader lines left out)
run() {
  local vars=()
  while [ "$1" != -- ]; do vars+=("$1"); shift; done
  shift
  env -u DISPLAY -u WAYLAND_DISPLAY -u KEYFLICK_DISPLAY "${vars[@]}" "$@" </dev/null >/dev/null 2>"$work/err"
  status=$?
  err=$(grep -v '^ *[0-9]*: ' "$work/err")
}
check() {  # NAME WANT_STATUS PATTERN (of standard error)
  if [ "$status" = "$2" ] && grep -Eq -- "$3" <<<"$err"; then
    echo "ok: $1"
  else
    echo "FAIL: $1: status $status (want $2), stderr: $err"
    failures=$((failures + 1))
  fi
}

run KEYFLICK_DISPLAY=wayland WAYLAND_DISPLAY=kf-no-such-socket -- "$alone"
check "forced Wayland without the module fails in one line" 1 \
  '^keyflick: KEYFLICK_DISPLAY=wayland, but the Wayland display cannot be loaded: .*keyflick-wayland\.so'
run WAYLAND_DISPLAY=kf-no-such-socket -- "$alone"
check "Wayland without the module says why, then carries on to X11" 1 \
  '^keyflick: the Wayland display cannot be loaded: .*; the pad carries on through XWayland'
grep -q 'no X display' <<<"$err" || { echo "FAIL: no X11 attempt after the line: $err"; failures=$((failures + 1)); }
run KEYFLICK_DISPLAY=wayland WAYLAND_DISPLAY=kf-no-such-socket -- "$keyflick"
check "the module beside it is loaded and probes the compositor" 1 \
  '^keyflick: KEYFLICK_DISPLAY=wayland, but no Wayland compositor answers on "kf-no-such-socket"$'

# An X11 run loads neither the module nor the libraries that only it draws with
# (xkbcommon may come with the GNOME path, which the X11 display carries where it is built).
run LD_DEBUG=files -- "$keyflick"
loaded=$(grep -E 'file=.*\[0\]; *(needed|dynamically loaded)' "$work/err" | sed -E 's/.*file=([^ ]*).*/\1/' | sort -u)
if grep -Eq 'keyflick-wayland|libwayland|libcairo|libpixman' <<<"$loaded"; then
  echo "FAIL: an X11 run loaded: $(grep -E 'keyflick-wayland|libwayland|libcairo|libpixman' <<<"$loaded" | tr '\n' ' ')"
  failures=$((failures + 1))
elif ! grep -q libX11 <<<"$loaded"; then
  echo "FAIL: LD_DEBUG listed no libX11; its lines were: $(head -5 "$work/err")"
  failures=$((failures + 1))
else
  echo "ok: an X11 run loads no Wayland library: $(tr '\n' ' ' <<<"$loaded")"
fi

[ "$failures" -eq 0 ] && echo "keyflick loads its Wayland display as it should"
[ "$failures" -eq 0 ]
