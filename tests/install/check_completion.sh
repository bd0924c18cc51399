#!/usr/bin/env bash
# The bash completion of keyflick's and keyflick-sim's arguments, as a table: the
# words typed (the last one being completed, "''" for an empty one) and the
# completions offered, in a directory of profiles, another file and a directory.
#
# usage: check_completion.sh COMPLETION_FILE
set -uo pipefail
script=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
touch -- a.kfp b.KFP notes.txt -x.kfp
mkdir sub
touch sub/c.kfp
failures=0

# complete WORD...: what the completion offers for the last word, sorted, one line.
complete_words() {
  bash --norc --noprofile -c '
    source "$1"; shift
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
    [ "${COMP_WORDS[COMP_CWORD]}" = "'"''"'" ] && COMP_WORDS[COMP_CWORD]=""
    fn=$(complete -p "$1" | sed "s/.*-F \([^ ]*\) .*/\1/")
    "$fn"
    printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' _ "$script" "$@" 2>&1
}

while IFS='|' read -r words want; do
  [ -z "$words" ] && continue
  # shellcheck disable=SC2086  # the words of the table
  got=$(complete_words $words)
  if [ "${got% }" != "$want" ]; then
    echo "FAIL: $words: offered '${got% }', want '$want'"
    failures=$((failures + 1))
  else
    echo "ok: $words -> $want"
  fi
done <<'TABLE'
keyflick --|-- --check --help --version
keyflick -|-- --check --help --version
keyflick --v|--version
keyflick ''|a.kfp b.KFP sub
keyflick s|sub
keyflick sub/|sub/c.kfp
keyflick n|notes.txt
keyflick --check ''|-x.kfp a.kfp b.KFP sub
keyflick --check -|--
keyflick --check a.kfp ''|-x.kfp a.kfp b.KFP sub
keyflick -- -|-x.kfp
keyflick a.kfp ''|
keyflick-sim ''|-x.kfp a.kfp b.KFP sub
keyflick-sim -|-x.kfp
keyflick-sim a.kfp ''|
TABLE
[ "$failures" -eq 0 ] && echo "the completion offers what its table says"
[ "$failures" -eq 0 ]
