#!/usr/bin/env bash
# gnome_bench.sh - the pad's keys through mutter's path (the RemoteDesktop portal and
# libei) into a native foot, on a headless gnome-shell (tests/gnome/gnome_session.sh):
# medians over RUNS runs (default 7) of
#   - F1: from the click on the pad's button (the test's "user" stamps it) to the bytes
#     in foot, and from the pad's key-down (its debug trace) to the bytes;
#   - 76 characters of the US layout at pause 0: from the click to the last byte in foot;
#   - the pad's start with its consent kept: from exec to its trace's "display gnome" line
#     (the whole portal handshake and the libei keyboard ready).
#
#   bench/gnome/gnome_bench.sh KEYFLICK [RUNS]
#
# BENCH_SMOKE=1 takes any number of runs and any build; its figures mean nothing.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
tests=$here/../../tests/gnome
if [ "${1:-}" != --inside ]; then
  exec "$tests/gnome_session.sh" "$0" --inside "$@"
fi
keyflick=$2 runs=${3:-7}
work=$SESSION_WORK as_user=$SESSION_AS_USER
mkdir -p "$work/bin" "$work/logs"
cp "$keyflick" "$work/bin/keyflick"
cp "$tests/gnome_user.py" "$tests/record_keys.py" "$work/bin/"
chmod 0755 "$work/bin" "$work/bin"/*
chmod 0777 "$work/logs"
printf '[Desktop Entry]\nType=Application\nName=Keyflick\nExec=%s\n' "$work/bin/keyflick" \
  > "$SESSION_HOME/.local/share/applications/keyflick.desktop"
text='The quick brown fox jumps over the lazy dog; 0123456789 +-*/=<>?!@#$%&()[]{}'
text=${text:0:76}
profile=$work/bench.kfp
printf 'width 240\nheight 60\nnumb 2\nrows 1\nnoprompt \npause 0\nstring Text 1 0 %s\nkey F1 2 0x3B011006 0x00203B00 0x3B011146 0x00203B00\n' \
  "$text" > "$profile"
chmod 0644 "$profile"
state=$SESSION_HOME/.local/state
token=$(cat /proc/sys/kernel/random/uuid) now=$(( $(date +%s) * 1000000 ))
"$as_user" gdbus call --session -d org.freedesktop.impl.portal.PermissionStore \
  -o /org/freedesktop/impl/portal/PermissionStore -m org.freedesktop.impl.portal.PermissionStore.Set \
  remote-desktop true "$token" "{'keyflick': ['yes']}" \
  "<('GNOME', uint32 1, <(int64 $now, int64 $now, uint32 1, false, @a(uuv) [])>)>" >/dev/null
mkdir -p "$state/keyflick" && echo "$token" > "$state/keyflick/remote-desktop-token"
chown -R "$SESSION_USER" "$SESSION_HOME"

log=$work/logs/t.keys
"$as_user" foot --app-id=t --title=t --window-size-pixels=400x240 python3 "$work/bin/record_keys.py" "$log" --times \
  >/dev/null 2>&1 &
for _ in $(seq 1 100); do grep -q READY "$log" 2>/dev/null && break; sleep 0.05; done
user() { "$as_user" python3 "$work/bin/gnome_user.py" "$@"; }
user "move 640 400" "click" >/dev/null
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR) printf "%.2f", (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) / 1000 }'; }
f1_click=() f1_key=() text_click=() starts=()
for r in $(seq 1 "$runs"); do
  trace=$work/logs/pad$r.trace
  t0=$(date +%s%6N)
  "$as_user" env KEYFLICK_TRACE="$trace" "$work/bin/keyflick" "$profile" >/dev/null 2>"$work/logs/pad$r.err" &
  pad=$!
  for _ in $(seq 1 200); do grep -q "display gnome" "$trace" 2>/dev/null && break; sleep 0.02; done
  starts+=($(( $(awk '/display gnome/ { print $1; exit }' "$trace") - t0 )))
  id=
  for _ in $(seq 1 100); do
    id=$("$as_user" xdotool search --onlyvisible --class keyflick 2>/dev/null | head -1)
    [ -n "$id" ] && break
    sleep 0.05
  done
  eval "$("$as_user" xdotool getwindowgeometry --shell "$id")"
  y=$(( Y + 22 + (HEIGHT - 24) / 2 ))
  sleep 0.2  # the keyboard settles after it is resumed
  # F1
  m=$(wc -l < "$log")
  at=$(user "move $(( X + 2 + (WIDTH - 4) * 3 / 4 )) $y" "click" | awk '/^AT/ { print $2 }')
  for _ in $(seq 1 100); do [ "$(wc -l < "$log")" -gt "$m" ] && break; sleep 0.01; done
  got=$(tail -n +$(( m + 1 )) "$log" | head -1 | awk '{ print $1 }')
  down=$(awk '/gnome key 59 down/ { t = $1 } END { print t }' "$trace")
  f1_click+=($(( got - at ))) f1_key+=($(( got - down )))
  # 76 characters
  m=$(wc -l < "$log")
  want=$(printf '%s' "$text" | xxd -p | tr -d '\n')
  at=$(user "move $(( X + 2 + (WIDTH - 4) / 4 )) $y" "click" | awk '/^AT/ { print $2 }')
  last=
  for _ in $(seq 1 300); do
    if [ "$(tail -n +$(( m + 1 )) "$log" | awk '{ printf "%s", $2 }')" = "$want" ]; then
      last=$(tail -1 "$log" | awk '{ print $1 }'); break
    fi
    sleep 0.01
  done
  if [ -n "$last" ]; then text_click+=($(( last - at ))); else
    echo "run $r: the 76 characters did not all arrive: $(tail -n +$(( m + 1 )) "$log" | awk '{ printf "%s", $2 }' | xxd -r -p)" >&2; fi
  kill "$pad" 2>/dev/null; wait "$pad" 2>/dev/null
  sleep 0.3
done
echo "the pad on GNOME $(gnome-shell --version | awk '{ print $3 }') (mutter's RemoteDesktop portal + libei), $runs runs, medians in ms:"
printf '  %-44s %s\n' "start to keys ready (consent kept)" "$(printf '%s\n' "${starts[@]}" | median)"
printf '  %-44s %s\n' "F1: click on the pad to bytes in foot" "$(printf '%s\n' "${f1_click[@]}" | median)"
printf '  %-44s %s\n' "F1: the pad's key-down to bytes in foot" "$(printf '%s\n' "${f1_key[@]}" | median)"
printf '  %-44s %s (%d of %d runs complete)\n' "76 characters: click to the last byte" \
  "$(printf '%s\n' "${text_click[@]}" | median)" "${#text_click[@]}" "$runs"
[ "${#text_click[@]}" -eq "$runs" ]
