#!/usr/bin/env bash
# The writer's previews, checked with an independent decoder (ImageMagick): the PNG
# and the PAM of a small picture hold exactly its pixels, --size resamples, and a bad
# picture or file fails with one line naming it.
set -euo pipefail
writer=$1
pictures=$2
out=$3
mkdir -p "$out"
fail() { echo "FAIL: $*"; exit 1; }

"$writer" "$pictures/three.txt" --png "$out/three.png" --pam "$out/three.pam" --ba "$out/three.ba"
want=000000ff""ff0000ff""00000000""ffffffff""00000000""000080ff  # k r . / w . B, as RGBA
for f in three.png three.pam; do
  got=$(convert "$out/$f" -depth 8 rgba:- | xxd -p | tr -d '\n')
  [ "$got" = "$want" ] || fail "$f decodes to $got, not $want"
done
[ "$(identify -format '%w x %h' "$out/three.png")" = "3 x 2" ] || fail "three.png is not 3 x 2"
[ "$(stat -c %s "$out/three.ba")" = 144 ] || fail "three.ba is $(stat -c %s "$out/three.ba") bytes, not 144"

"$writer" "$pictures/three.txt" --png "$out/three-16.png" --size 16
[ "$(identify -format '%w x %h' "$out/three-16.png")" = "16 x 16" ] || fail "--size 16 did not give 16 x 16"

expect_error() {  # expect_error MESSAGE ARGS...
  local message=$1; shift
  if "$writer" "$@" 2>"$out/stderr"; then fail "$* succeeded"; fi
  [ "$(wc -l <"$out/stderr")" = 1 ] || fail "$* wrote more than one line: $(cat "$out/stderr")"
  grep -qF -- "$message" "$out/stderr" || fail "$*: expected \"$message\", got: $(cat "$out/stderr")"
}
expect_error "bad-letter.txt: line 2: column 2: 'z' names no colour" "$pictures/bad-letter.txt" --ba "$out/x.ba"
expect_error "missing.txt: cannot open it for reading" "$pictures/missing.txt" --ba "$out/x.ba"
expect_error "unexpected argument \"--bogus\"" "$pictures/three.txt" --bogus
expect_error "bad size \"0\"" "$pictures/three.txt" --png "$out/x.png" --size 0
expect_error "expected TYPE:ID:FILE" --embed "$out/x.cpp" nonsense
[ ! -e "$out/x.ba" ] || fail "a failed conversion left x.ba behind"
echo "previews: ok"
