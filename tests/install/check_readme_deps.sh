#!/usr/bin/env bash
# The README's tables of dependencies and setup-debian.sh must name the same packages:
# the script's run_packages in the table "To build and run the pad", its test_packages
# in the table "For the tests, fuzz targets and benchmarks", each as `package` with its
# reason.  A package added to the set-up without a word to the users, or one the README
# promises that the set-up does not install, fails here.
#
# usage: check_readme_deps.sh SETUP_SCRIPT README
set -euo pipefail
setup=$1 readme_file=$2

# The words of the bash array NAME=( ... ) in the script, comments dropped.
script_list() {
  sed -n "/^$1=(/,/^)/p" "$setup" | sed '1d;$d' | sed 's/#.*//' | tr -s ' \t' '\n' | grep -v '^$' | sort
}
# The packages named in the first column of the table under the heading "### TITLE".
readme_list() {
  sed -n '/^## Dependencies/,/^## [^#]/p' "$readme_file" | sed -n "/^### $1\$/,/^###* /p" |
    grep '^| `' | while IFS='|' read -r _ names reason _; do
      [[ $reason == *[a-z]* ]] || continue
      grep -o '`[^`]*`' <<<"$names" | tr -d '`'
    done | sort
}

failures=0
compare() {  # ARRAY TITLE
  local script readme
  script=$(script_list "$1")
  readme=$(readme_list "$2")
  if [ -z "$script" ]; then echo "FAIL: found no list $1 in ${setup##*/}"; failures=$((failures + 1)); return; fi
  for p in $(comm -23 <(echo "$script") <(echo "$readme")); do
    echo "FAIL: $p (from $1 in ${setup##*/}) is not listed under \"$2\" in ${readme_file##*/}"; failures=$((failures + 1))
  done
  for p in $(comm -13 <(echo "$script") <(echo "$readme")); do
    echo "FAIL: $p (under \"$2\" in ${readme_file##*/}) is not in $1 of ${setup##*/}"; failures=$((failures + 1))
  done
  if [ "$failures" -eq 0 ]; then echo "$1 of ${setup##*/} and \"$2\" of ${readme_file##*/} agree: $(tr "\n" " " <<<"$script")"; fi
}
compare run_packages "To build and run the pad"
compare test_packages "For the tests, fuzz targets and benchmarks"
compare debian13_run_packages "To build and run the pad on Debian 13 only"
compare debian13_test_packages "For the tests on Debian 13 only"
[ "$failures" -eq 0 ]
