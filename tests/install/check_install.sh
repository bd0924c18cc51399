#!/usr/bin/env bash
# Installs the build under a temporary DESTDIR and checks that the tree holds every
# file that a user gets, each fit for use: the programs run from the tree, the
# icons are PNG pictures of their size, the copies match their sources.
#
# usage: check_install.sh BUILD_DIR SOURCE_DIR FILE...   (FILE relative to the prefix /usr)
set -euo pipefail
build=$1 src=$2
shift 2

dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
if ! DESTDIR=$dest cmake --install "$build" --prefix /usr >"$dest.log" 2>&1; then
  cat "$dest.log"; rm -f "$dest.log"
  echo "FAIL: cmake --install did not complete"
  exit 1
fi
rm -f "$dest.log"
root=$dest/usr
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# A PNG file starts with its 8-byte signature; bytes 16 to 23 hold the width and the
# height, big-endian.
png_size() {
  local sig
  sig=$(od -An -tx1 -N8 "$1" | tr -d ' \n')
  [ "$sig" = 89504e470d0a1a0a ] || { echo "not-png"; return; }
  local w h
  w=$(od -An -tu1 -j16 -N4 "$1" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
  h=$(od -An -tu1 -j20 -N4 "$1" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
  echo "${w}x${h}"
}

for f in "$@"; do
  path=$root/$f
  if [ ! -f "$path" ]; then
    fail "/usr/$f is missing from the install tree"
    continue
  fi
  case $f in
    bin/*)
      [ -x "$path" ] || fail "/usr/$f is not executable" ;;
    share/icons/hicolor/*/apps/keyflick.png)
      want=${f#share/icons/hicolor/}; want=${want%%/*}
      got=$(png_size "$path")
      [ "$got" = "$want" ] || fail "/usr/$f is $got, not a PNG of $want pixels" ;;
    share/man/man1/*.gz)
      page=${f##*/}; page=${page%.gz}
      gzip -dc "$path" | cmp -s - "$build/man/$page" || fail "/usr/$f is not man/$page of the build, compressed" ;;
    share/doc/keyflick/copyright)
      cmp -s "$path" "$src/LICENSE" || fail "/usr/$f differs from LICENSE" ;;
    share/doc/keyflick/changelog.gz)
      gzip -dc "$path" | cmp -s - "$src/docs/changelog" || fail "/usr/$f is not docs/changelog, compressed" ;;
    share/applications/*)
      # docs/NAME.in with the installed executable's absolute path in Exec
      sed 's|@KEYFLICK_EXEC@|/usr/bin/keyflick|' "$src/docs/${f##*/}.in" | cmp -s - "$path" ||
        fail "/usr/$f is not docs/${f##*/}.in naming /usr/bin/keyflick" ;;
    share/mime/packages/keyflick.xml)
      cmp -s "$path" "$src/docs/keyflick-mime.xml" || fail "/usr/$f differs from docs/keyflick-mime.xml" ;;
    share/bash-completion/completions/*)
      cmp -s "$path" "$src/docs/completion/keyflick.bash" || fail "/usr/$f differs from docs/completion/keyflick.bash" ;;
    share/doc/keyflick/docs/*)
      cmp -s "$path" "$src/docs/${f##*/}" || fail "/usr/$f differs from docs/${f##*/}" ;;
    share/doc/keyflick/examples/*)
      cmp -s "$path" "$src/examples/${f##*/}" || fail "/usr/$f differs from examples/${f##*/}" ;;
  esac
done

# The installed keyflick-sim runs from the tree, away from the build, and reads an
# installed example; its input "ok" dismisses the example's target prompt.
if [ -x "$root/bin/keyflick-sim" ]; then
  example=$(ls "$root/share/doc/keyflick/examples/"*.kfp 2>/dev/null | head -1)
  if [ -n "$example" ]; then
    if ! out=$(cd / && printf 'ok\ndump\n' | "$root/bin/keyflick-sim" "$example" 2>&1); then
      fail "the installed keyflick-sim failed on $example: $out"
    elif ! grep -q '^button 1 ' <<<"$out"; then
      fail "the installed keyflick-sim showed no button for $example: $out"
    fi
  fi
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures problem(s) in the install tree"
  exit 1
fi
echo "install tree complete: $# files"
