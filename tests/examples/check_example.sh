#!/usr/bin/env bash
# Runs one example profile through keyflick-sim as a user would use it: the pad comes
# up, the user chooses a window of another application as the target, then presses
# every button of the pad once.  Fails on any message box but the target prompt, on
# an action that could not be carried out, on a button that is out of sight or left
# without a label, and on a press that posts nothing to the target.
#
# usage: check_example.sh KEYFLICK_SIM PROFILE
set -uo pipefail
sim=$1 profile=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: ${profile##*/}: $*"; failures=$((failures + 1)); }

# 1. The profile as it stands: the only message allowed is the target prompt, the
#    last box before the pad captures the mouse.
"$sim" "$profile" </dev/null >"$work/start.out" 2>"$work/start.err"
boxes=$(grep -c '^msgbox ' "$work/start.out")
if [ "$boxes" -gt 1 ]; then
  fail "messages besides the target prompt:"; grep '^msgbox ' "$work/start.out"
elif [ "$boxes" -eq 1 ]; then
  first=$(head -1 "$work/start.out")
  [[ $first == msgbox\ desktop\ * ]] && sed -n 2p "$work/start.out" | grep -q '^capture client$' \
    || fail "a message that is not the target prompt: $(grep '^msgbox ' "$work/start.out")"
fi

# 2. The same profile with "noprompt " added at its end, so that every box left is a
#    message about the profile, and the buttons exist at once.
cp "$profile" "$work/quiet.kfp"
printf '\nnoprompt \n' >>"$work/quiet.kfp"
echo dump | "$sim" "$work/quiet.kfp" >"$work/layout.out" 2>"$work/layout.err"
if grep -q '^msgbox ' "$work/layout.out"; then
  grep '^msgbox ' "$work/layout.out" | while read -r line; do echo "FAIL: ${profile##*/}: $line"; done
  exit 1
fi

read -r _ client_w client_h < <(grep '^client ' "$work/layout.out")
buttons=()
while read -r _ n x y w h label; do
  buttons+=("$n")
  { [ "$w" -gt 0 ] && [ "$h" -gt 0 ] && [ "$x" -ge 0 ] && [ "$y" -ge 0 ] &&
    [ $((x + w)) -le "$client_w" ] && [ $((y + h)) -le "$client_h" ]; } ||
    fail "button $n at $x $y, $w x $h, lies outside the client of $client_w x $client_h"
  [[ $label =~ ^\"\ *\"\  ]] && fail "button $n has no label"
done < <(grep '^button ' "$work/layout.out")
[ "${#buttons[@]}" -gt 0 ] || fail "the pad shows no button"

# 3. Choose a window beside the pad as the target, then press each button; a dump
#    after each press marks where its trace ends.
{
  echo "window target 600 100 300 200"
  echo "move 700 200"
  echo "click1"
  for n in "${buttons[@]}"; do echo "press $n"; echo dump; done
} >"$work/press.in"
"$sim" "$work/quiet.kfp" <"$work/press.in" >"$work/press.out" 2>"$work/press.err"
[ -s "$work/press.err" ] && fail "actions that could not be carried out: $(cat "$work/press.err")"
grep -q '^msgbox ' "$work/press.out" && fail "messages while pressing: $(grep '^msgbox ' "$work/press.out")"
grep '^target ' "$work/press.out" | grep -qv '^target target$' && fail "the target did not stay the chosen window"
# Each dump prints one frame line: the posts after the (i-1)th frame line and
# before the ith are those of press i (the choice of the target posts nothing).
awk -v list="${buttons[*]}" -v name="${profile##*/}" '
  BEGIN { n = split(list, number, " "); dumps = 0 }
  /^frame / { dumps++; next }
  /^post / {
    posts[dumps + 1]++
    if ($2 != "target") stray[dumps + 1]++
    if ($4 != "0x00000000" || $5 != "0x00000000") keys[dumps + 1]++
  }
  END {
    for (i = 1; i <= n; i++) {
      if (posts[i] < 2) printf "FAIL: %s: button %s posted %d message(s), not a keystroke\n", name, number[i], posts[i]
      else if (keys[i] < 1) printf "FAIL: %s: button %s posts only empty messages, no key\n", name, number[i]
      if (stray[i] > 0) printf "FAIL: %s: button %s posted to a window that is not the target\n", name, number[i]
    }
  }' "$work/press.out" >"$work/press.check"
if [ -s "$work/press.check" ]; then
  cat "$work/press.check"
  failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] && echo "${profile##*/}: ${#buttons[@]} buttons pressed, no message but the target prompt"
[ "$failures" -eq 0 ]
