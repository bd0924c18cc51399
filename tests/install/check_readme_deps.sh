#!/usr/bin/env bash
# Every package that setup-debian.sh installs must be named in the README's table of
# dependencies, as `package`, with its reason; a package added to the set-up
# without a word to the users fails here.
#
# usage: check_readme_deps.sh SETUP_SCRIPT README
set -euo pipefail
setup=$1 readme=$2
packages=$(sed -n '/^packages=(/,/^)/p' "$setup" | sed '1d;$d' | sed 's/#.*//' | tr -s ' \t' '\n' | grep -v '^$')
[ -n "$packages" ] || { echo "FAIL: found no package list in $setup"; exit 1; }
table=$(sed -n '/^## Dependencies/,/^## /p' "$readme")
missing=0
for p in $packages; do
  grep -q "^|.*\`$p\`.*|.*[a-z]" <<<"$table" || { echo "FAIL: $p (from ${setup##*/}) is not listed under Dependencies in ${readme##*/}"; missing=1; }
done
[ "$missing" -eq 0 ] && echo "every package of ${setup##*/} is listed in ${readme##*/}: $(echo $packages)"
[ "$missing" -eq 0 ]
