#!/usr/bin/env bash
# check-format.sh - the C++ sources of the tree against its .clang-format.
#
#   scripts/check-format.sh --check   lists each file that clang-format would change,
#                                     and exits 1 when there is one (0 when none)
#   scripts/check-format.sh --fix     rewrites those files in place
#
# Every tracked .cpp and .h is checked.  clang-format 14 (Debian 12) and 19 (Debian
# 13) give the same output for this tree's .clang-format; CLANG_FORMAT names another
# program.  Exit 2: misuse, or no clang-format (package clang-format).
set -uo pipefail
cd "$(dirname "$0")/.." || exit 2
mode=${1:-}
case "$mode" in
--check | --fix) ;;
*)
  echo "usage: scripts/check-format.sh --check | --fix" >&2
  exit 2
  ;;
esac
tool=${CLANG_FORMAT:-}
if [ -z "$tool" ]; then
  for candidate in clang-format clang-format-19 clang-format-14; do
    if command -v "$candidate" >/dev/null; then tool=$candidate && break; fi
  done
fi
if [ -z "$tool" ] || ! command -v "$tool" >/dev/null; then
  echo "check-format.sh: no clang-format (apt-get install clang-format)" >&2
  exit 2
fi
command -v git >/dev/null || { echo "check-format.sh: no git, which lists the tracked files (apt-get install git)" >&2; exit 2; }
mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
[ "${#files[@]}" -gt 0 ] || { echo "check-format.sh: no C++ files (not a git checkout?)" >&2; exit 2; }

if [ "$mode" = --fix ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 16 -P "$(nproc)" "$tool" --style=file -i || exit 2
  echo "check-format.sh: ${#files[@]} files formatted with $("$tool" --version)"
  exit 0
fi

differ=0
for f in "${files[@]}"; do
  if ! "$tool" --style=file "$f" | cmp -s - "$f"; then
    echo "$f"
    differ=$((differ + 1))
  fi
done
if [ "$differ" -gt 0 ]; then
  echo "check-format.sh: $differ of ${#files[@]} files differ from .clang-format ($("$tool" --version));" \
    "scripts/check-format.sh --fix rewrites them" >&2
  exit 1
fi
echo "check-format.sh: ${#files[@]} files follow .clang-format ($("$tool" --version))"
