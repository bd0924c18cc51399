#!/usr/bin/env bash
# kwin_pad_test.sh - the pad on KWin (kwin_wayland --virtual, headless), as a user of KDE
# Plasma has it: installed with its desktop entry, which grants it KWin's window list and
# fake input (no test switch of KWin's), typing into native foot terminals that record
# every byte they receive.
#
#   kwin_pad_test.sh KEYFLICK KWIN_DRIVER SOURCE_DIR CASE
#
# The session: an unprivileged user (kwin_wayland refuses root, and reads the pad's
# /proc/PID/exe, which only the pad's own user may), a private runtime directory, and a
# prefix of its own holding the pad as installed: bin/keyflick and the desktop entry of
# docs/keyflick.desktop.in naming it, on XDG_DATA_DIRS, with a three-line applications
# menu (KService lists no application without one; a Plasma session has Plasma's).
# The test bed's hands, kwin_driver, have an entry of their own.  The pad runs with its
# debug trace on, as in the wlroots tests (tests/wayland/pad_driver.sh reads it).
set -uo pipefail
export LANG=C.UTF-8 LC_ALL=C.UTF-8
keyflick_built=$1 driver_built=$2 src=$3 case_name=$4
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../skip.sh
. "$here/../skip.sh"
need_tool kwin_wayland kwin-wayland
need_tool foot foot
need_tool setpriv util-linux

fail() {
  echo "FAIL ($case_name): $*" >&2
  [ -s "${said:-/nonexistent}" ] && { echo "--- keyflick's standard error:" >&2; cat "$said" >&2; }
  [ -s "${trace_file:-/nonexistent}" ] && { echo "--- the end of keyflick's trace:" >&2; tail -n 12 "$trace_file" >&2; }
  [ -s "${T:-/nonexistent}/kwin.log" ] && { echo "--- the end of KWin's log:" >&2; tail -n 8 "$T/kwin.log" >&2; }
  local f
  for f in "${T:-/nonexistent}"/[A-Z].log; do
    [ -s "$f" ] && { echo "--- foot ${f##*/}:" >&2; tail -n 5 "$f" >&2; }
  done
  exit 1
}

# ---- the session ---------------------------------------------------------------
user=$(id -un)
if [ "$(id -u)" -eq 0 ]; then
  user=${SESSION_USER:-kf-kwin}
  lock_dir=/run/lock
  [ -d "$lock_dir" ] || lock_dir=/tmp
  id -u "$user" >/dev/null 2>&1 ||
    flock "$lock_dir/keyflick-session-user.lock" sh -c 'id -u "$1" >/dev/null 2>&1 ||
      useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$1"' sh "$user"
  id -u "$user" >/dev/null 2>&1 || fail "could not create the system user $user"
fi
T=$(mktemp -d /tmp/kf-kwin.XXXXXX)
chmod 755 "$T"
cd "$T" || exit 1  # the session user runs its clients here: the build tree may be closed to it
R=$T/run
mkdir -m 700 "$R"
[ "$(id -u)" -eq 0 ] && chown "$(id -u "$user"):$(id -g "$user")" "$R"
mkdir -p "$T/usr/bin" "$T/usr/share/applications" "$T/xdg/menus"
cp "$keyflick_built" "$T/usr/bin/keyflick"
# keyflick loads the Wayland display from its module at the same place beside the
# executable as in the build tree (../lib/keyflick/ there).
install_module() {  # the folder of an executable, the folder of the built one
  local built_bin=$1 into_bin=$2 module
  module=$(cd "$built_bin/.." && find . -path '*/keyflick/keyflick-wayland.so' | head -1)
  [ -n "$module" ] || fail "no keyflick-wayland.so beside $keyflick_built"
  mkdir -p "$into_bin/../$(dirname "$module")"
  cp "$built_bin/../$module" "$into_bin/../$module"
}
install_module "$(dirname "$keyflick_built")" "$T/usr/bin"
cp "$driver_built" "$T/usr/bin/kwin_driver"
sed "s|@KEYFLICK_EXEC@|$T/usr/bin/keyflick|" "$src/docs/keyflick.desktop.in" >"$T/usr/share/applications/keyflick.desktop"
cat >"$T/usr/share/applications/keyflick-test-driver.desktop" <<END
[Desktop Entry]
Type=Application
Name=Keyflick test driver
NoDisplay=true
Exec=$T/usr/bin/kwin_driver
X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input,org_kde_plasma_window_management
END
cat >"$T/xdg/menus/kf-applications.menu" <<'END'
<!DOCTYPE Menu PUBLIC "-//freedesktop//DTD Menu 1.0//EN" "http://www.freedesktop.org/standards/menu-spec/1.0/menu.dtd">
<Menu><Name>Applications</Name><DefaultAppDirs/></Menu>
END
chmod -R a+rX "$T/usr" "$T/xdg"
session_env=(HOME="$R" XDG_RUNTIME_DIR="$R" XDG_CONFIG_HOME="$R/config" XDG_CACHE_HOME="$R/cache"
  XDG_DATA_HOME="$R/data" XDG_DATA_DIRS="$T/usr/share:/usr/share" XDG_CONFIG_DIRS="$T/xdg:/etc/xdg"
  XDG_MENU_PREFIX=kf- LANG=C.UTF-8 WAYLAND_DISPLAY=kf-kwin PATH="$T/usr/bin:/usr/bin:/bin"
  ASAN_OPTIONS="${ASAN_OPTIONS:-}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-}")
# The command prefix that runs a program as the session's user with the session's
# environment.  A background job started with it has the program itself as $! (each
# step execs the next; a shell function in its place would leave $! a subshell, and the
# program running after it is killed).
as_user_cmd=(env -i "${session_env[@]}")
[ "$(id -u)" -eq 0 ] && as_user_cmd=(setpriv --reuid="$user" --regid="$user" --clear-groups "${as_user_cmd[@]}")
as_user() { "${as_user_cmd[@]}" "$@"; }
# The pad as pad_driver.sh starts it, as the session's user: each step of this wrapper
# execs the next, so that its process id is the pad's.
{
  echo '#!/usr/bin/env bash'
  declare -p session_env user
  echo 'vars=(KEYFLICK_DISPLAY="${KEYFLICK_DISPLAY:-}" KEYFLICK_TRACE="${KEYFLICK_TRACE:-}")'
  echo '[ -n "${KEYFLICK_PATH:-}" ] && vars+=(KEYFLICK_PATH="$KEYFLICK_PATH")'
  if [ "$(id -u)" -eq 0 ]; then
    echo "exec setpriv --reuid=\"\$user\" --regid=\"\$user\" --clear-groups env -i \"\${session_env[@]}\" \"\${vars[@]}\" $T/usr/bin/keyflick \"\$@\""
  else
    echo "exec env -i \"\${session_env[@]}\" \"\${vars[@]}\" $T/usr/bin/keyflick \"\$@\""
  fi
} >"$T/usr/bin/keyflick-as-user"
chmod 755 "$T/usr/bin/keyflick-as-user"

session_pids=()
cleanup() {
  [ -n "${pad_pid:-}" ] && end_pid "$pad_pid"
  local p
  for p in "${session_pids[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${session_pids[@]}"; do end_pid "$p"; done
  rm -rf "$T"
}
trap cleanup EXIT
export SESSION_DIR=$R SESSION_OUTPUT=1280x800
# shellcheck source=../wayland/targets.sh
. "$here/../wayland/targets.sh"
work=$T/work
mkdir -m 777 "$work"
keyflick=$T/usr/bin/keyflick-as-user
# shellcheck source=../wayland/pad_driver.sh
. "$here/../wayland/pad_driver.sh"

# The user's keyboard layouts, as Plasma's settings keep them.
if [ "$case_name" = two_layouts ]; then
  mkdir -p "$R/config"
  printf '[Layout]\nLayoutList=us,de\nUse=true\n' >"$R/config/kxkbrc"
  [ "$(id -u)" -eq 0 ] && chown -R "$(id -u "$user"):$(id -g "$user")" "$R/config"
fi
# Two outputs side by side, the first that KWin announces (the pad's) on the right: the
# points of the pad's output are then not the layout's, as with a second screen set up
# at the left of the first.  KWin takes their places from its saved configuration.
kwin_outputs=1
pad_ox=0  # where the pad's output begins in the layout
if [ "$case_name" = two_outputs ]; then
  kwin_outputs=2 pad_ox=1280
  mkdir -p "$R/config"
  cat >"$R/config/kwinoutputconfig.json" <<'END'
[
 {"name": "outputs", "data": [
   {"connectorName": "Virtual-0", "mode": {"width": 1280, "height": 800, "refreshRate": 60000}, "scale": 1, "transform": "Normal"},
   {"connectorName": "Virtual-1", "mode": {"width": 1280, "height": 800, "refreshRate": 60000}, "scale": 1, "transform": "Normal"}]},
 {"name": "setups", "data": [
   {"lidClosed": false, "outputs": [
     {"enabled": true, "outputIndex": 0, "position": {"x": 1280, "y": 0}, "priority": 0},
     {"enabled": true, "outputIndex": 1, "position": {"x": 0, "y": 0}, "priority": 1}]}]}
]
END
  [ "$(id -u)" -eq 0 ] && chown -R "$(id -u "$user"):$(id -g "$user")" "$R/config"
fi
kwin_started_us=$(now_us)
"${as_user_cmd[@]}" kwin_wayland --virtual --socket kf-kwin --width 1280 --height 800 --output-count "$kwin_outputs" \
  >"$T/kwin.log" 2>&1 &
session_pids+=($!)
driver() { as_user kwin_driver "$@"; }
granted() { [ -S "$R/kf-kwin" ] && driver globals >"$T/globals" 2>&1 && grep -q '^fake-input granted' "$T/globals"; }
wait_until 20 granted || fail "KWin did not come up, or did not grant the test driver its globals: $(cat "$T/globals" 2>/dev/null)"
kwin_up_ms=$((($(now_us) - kwin_started_us) / 1000))

# ---- the targets and the hands ---------------------------------------------------
# start_text_target NAME: foot (app id kf-NAME) running cat into $R/NAME.text, raw.
start_text_target() {
  local name=$1
  "${as_user_cmd[@]}" foot -o workers=1 --app-id "kf-$name" --title "kf-$name" \
    sh -c "stty raw -echo; : > $R/$name.ready; exec cat > $R/$name.text" >"$T/$name.log" 2>&1 &
  session_pids+=($!)
  eval "${name}_pid=\$!"
  wait_until 20 test -f "$R/$name.ready" || fail "foot $name did not come up"
  wait_until 10 window_of "$name" >/dev/null || fail "KWin does not list foot $name"
  text_mark "$name"
}
# window_of NAME: "UUID STATE X Y W H" of foot NAME, as KWin lists it.
window_of() { driver list | awk -v a="kf-$1" '$7 == a { print $1, $2, $3, $4, $5, $6; found = 1 } END { exit !found }'; }
is_active() { window_of "$1" | awk '{ exit $2 !~ /^active/ }'; }
active_one() { driver list | awk '$2 ~ /^active/ { print substr($7, 4) }'; }
# The hands take points of the pad's output (as pad_driver.sh gives them), KWin's
# pointer points of the layout.
point_at() { driver move $(($1 + pad_ox)) "$2"; }
click() { driver click $(($1 + pad_ox)) "$2" ${3:+"$3"}; }
# press N: a click on button N of the pad.
press() {
  local x y
  read -r x y <<<"$(button_point "$1")"
  point_on_frame "$x" "$y"
  click "$x" "$y"
}
# choose_again: a double click of the right button where no button is starts a new choice.
choose_again() {
  local x y
  read -r x y <<<"$(button_point $((pad_rows * pad_cols)))"
  point_on_frame "$x" "$y"
  click "$x" "$y" right
  click "$x" "$y" right
}
# a point of foot NAME that the other windows do not cover: its left edge's middle, on
# the pad's output.
free_point() {
  local u s x y w h
  read -r u s x y w h <<<"$(window_of "$1")"
  echo "$((x + 12 - pad_ox)) $((y + h / 2))"
}
# choose_at X Y: the pad, choosing its target, takes the click at X Y.
choose_at() {
  choosing_at "$1" "$2"
  click "$1" "$2"
}
pad_typed() { trace | grep -q " keys "; }

# ---- the cases ---------------------------------------------------------------------

# The inactive window chosen by a click where it shows: the press activates it and types
# into it; the window that was active gets nothing.  Then the active one chosen.
case_pick() {
  start_text_target A
  start_text_target B
  is_active B || driver activate kf-B || fail "B did not become active"
  start_pad "$(profile 'noprompt ' 'numb 3' 'rows 2' 'width 240' 'height 120' 'string One 1 0 one' 'string Two 2 0 two')"
  wait_pad
  grep -q "path kwin" "$trace_file" || fail "the pad did not take the KWin path: $(head -3 "$trace_file")"
  choose_at $(free_point A)
  press 1
  wait_until 10 text_is A one || fail "A got [$(text_of A)], not [one]"
  text_is B "" || fail "B, not chosen, got [$(text_of B)]"
  is_active A || fail "A is not the active window after the press"
  driver activate kf-B
  choose_again
  choose_at $(free_point B)
  press 2
  wait_until 10 text_is B two || fail "B got [$(text_of B)], not [two]"
  text_is A one || fail "A got [$(text_of A)] after B was chosen"
}

# A click on the desktop chooses no target: the pad says so, and no press types anywhere.
case_background() {
  start_text_target A
  start_pad "$(profile 'noprompt ' 'numb 1' 'rows 1' 'width 160' 'height 60' 'string One 1 0 one')"
  wait_pad
  local u s x y w h
  read -r u s x y w h <<<"$(window_of A)"
  # a point below the foot and away from the pad: the bare desktop
  choose_at 20 790
  [ $((y + h)) -lt 790 ] || fail "foot A covers the desktop's corner ($x $y $w $h)"
  wait_until 10 pad_has_box || true
  said_ok
  press 1 2>/dev/null || true
  sleep 0.3
  text_is A "" || fail "A got [$(text_of A)] with no target chosen"
  pad_typed && fail "the pad typed with no target"
  return 0
}

# A window moved to another virtual desktop is out of view: a click where it was chooses
# what is in view there (the desktop), and a press types nowhere.  A minimized target gets
# nothing, and the pad says so.
case_out_of_view() {
  start_text_target A
  start_text_target B
  start_pad "$(profile 'noprompt ' 'numb 1' 'rows 2' 'width 160' 'height 100' 'string One 1 0 one')"
  wait_pad
  local u s x y w h
  read -r u s x y w h <<<"$(window_of B)"
  local px=$((x + w - 12)) py=$((y + h - 12))  # B's lower right corner, which A does not cover
  driver away kf-B || fail "B did not move to a desktop of its own"
  choose_at "$px" "$py"
  press 1
  sleep 0.5
  text_is A "" || fail "A got [$(text_of A)]"
  text_is B "" || fail "B, out of view, got [$(text_of B)]"
  pad_typed && fail "the pad typed: $(trace | grep ' keys ')"
  choose_again
  choose_at $(free_point A)
  driver minimize kf-A || fail "A was not minimized"
  press 1
  wait_until 10 pad_said_has "minimized or hidden" || fail "the pad did not say that A is minimized"
  said_ok
  text_is A "" || fail "A, minimized, got [$(text_of A)]"
}

# Strings, function and cursor keys: the built-in buttons' keys and a string of 76
# characters arrive exactly as foot reads them.
case_keys() {
  start_text_target A
  local s76='The quick brown fox jumps over the lazy dog 0123456789 !@#$%^&*()_+-=[]{};:,'
  start_pad "$(profile 'noprompt ' 'numb 8' 'rows 2' 'width 400' 'height 140' \
    "key F1 1 0x3B011006 0x00003B00 0x3B011146 0x00003B00" \
    "key F12 2 0x58011006 0x00005800 0x58011146 0x00005800" \
    "key Up 3 0x48011006 0x00004800 0x48011146 0x00004800" \
    "key Left 4 0x4B011006 0x00004B00 0x4B011146 0x00004B00" \
    "key PgDn 5 0x51011006 0x00005100 0x51011146 0x00005100" \
    "key Esc 6 0x01011006 0x000F011B 0x01011146 0x000F011B" \
    "string Long 7 99 $s76" \
    "key Enter 99 0x1C011006 0x001E1C0D 0x1C011146 0x001E1C0D")"
  wait_pad
  choose_at $(free_point A)
  local n
  for n in 1 2 3 4 5 6 7; do press "$n"; done
  local want
  want=$(printf '\033OP\033[24~\033[A\033[D\033[6~\033%s\r' "$s76" | od -An -tx1 | tr -d ' \n')
  got() { text_of A | od -An -tx1 | tr -d ' \n'; }
  wait_until 10 test "$(text_of A | wc -c)" -ge $((14 + 76 + 1 + 4)) || true
  [ "$(got)" = "$want" ] || fail "A got $(got), want $want"
}

# A character that the layout (US) lacks: the press types up to it, stops there, and says
# once which character it was; é's place gets nothing.
case_outside_layout() {
  start_text_target A
  # the profile in the pad's code page, 850
  local file
  file=$(profile 'noprompt ' 'numb 1' 'rows 1' 'width 160' 'height 60' \
    "string Mixed 1 0 $(printf 'aB@{cdéfgé' | iconv -f UTF-8 -t CP850)")
  start_pad "$file"
  wait_pad
  choose_at $(free_point A)
  press 1
  wait_until 10 text_is A 'aB@{cd' || fail "A got [$(text_of A)], not [aB@{cd]"
  wait_until 5 pad_said_has 'é' || fail "the pad did not name é"
  pad_said | grep -q '"é" is not on the keyboard layout in use (English (US))' || fail "the pad said: $(pad_said)"
  said_ok
  # the checker, run in the same session, names it before any press
  local checked
  checked=$(as_user "$T/usr/bin/keyflick" --check "$file" 2>&1)
  echo "$checked" | grep -q 'warning: the keyboard layout in use (English (US)) has no key for "é": on this desktop' ||
    fail "keyflick --check said: $checked"
}
pad_said_has() { pad_said | grep -qF -- "$1"; }
a_gone() { ! window_of A >/dev/null; }

# Two layouts (US and German): the pad cannot learn which is active, so it types what
# both type alike and stops at the first key that they do not (z is y on German).
case_two_layouts() {
  start_text_target A
  start_pad "$(profile 'noprompt ' 'numb 1' 'rows 1' 'width 160' 'height 60' 'string Mixed 1 0 ab1zc')"
  wait_pad
  grep -q "layout English (US), German" "$trace_file" || fail "the pad's layouts: $(grep -m1 ' path ' "$trace_file")"
  choose_at $(free_point A)
  press 1
  wait_until 10 text_is A 'ab1' || fail "A got [$(text_of A)], not [ab1]"
  wait_until 5 pad_said_has '"z" is not typed alike by every keyboard layout in use (English (US), German)' ||
    fail "the pad said: $(pad_said)"
  said_ok
}

# The target closed between two presses: the second types nothing, into no window, and the
# pad says so once; the pad goes on running.
case_target_closed() {
  start_text_target A
  start_text_target B
  start_pad "$(profile 'noprompt ' 'numb 1' 'rows 1' 'width 160' 'height 60' 'string One 1 0 one')"
  wait_pad
  choose_at $(free_point A)
  press 1
  wait_until 10 text_is A one || fail "A got [$(text_of A)]"
  kill "$A_pid"
  wait_until 10 a_gone || fail "A did not close"
  text_mark B
  press 1
  wait_until 10 pad_said_has "the target window has closed" || fail "the pad did not say that A has closed"
  press 1
  sleep 0.3
  text_is B "" || fail "B got [$(text_of B)] after A closed"
  [ "$(pad_said | grep -c 'has closed')" = 1 ] || fail "the pad said it more than once: $(pad_said)"
  said_ok
  running || fail "the pad ended"
}

# Another client makes another window active again and again while the pad types a
# string into the target, each character a burst of its own.  KWin gives a key to the
# window that is active when the key arrives, so a key may reach the other window; the
# pad cannot stop that, but it never lets it pass in silence: such a press is told and
# types no more, so the other window gets at most one character for each line told.
case_focus_taken() {
  start_text_target A
  start_text_target B
  local text=0123456789abcdefghijklmnopqrstuvwxyz
  start_pad "$(profile 'noprompt ' 'pause 1' 'numb 1' 'rows 1' 'width 160' 'height 60' "string Text 1 0 $text")"
  wait_pad
  choose_at $(free_point A)
  text_mark B
  driver steal kf-B 8 >"$T/steals" &
  local thief=$!
  local n
  for n in $(seq 10); do
    press 1
    sleep 0.5
  done
  wait "$thief" || fail "the thief ended badly"
  sleep 0.3
  local told got_b
  told=$(pad_said | grep -c 'lost the focus while the pad was typing')
  got_b=$(text_of B | wc -c)
  echo "presses told of a focus taken in flight: $told; the other window got $got_b bytes;" \
    "the target $(text_of A | wc -c); the focus taken $(cat "$T/steals") times"
  [ "$got_b" -le "$told" ] || fail "B got [$(text_of B)] ($got_b bytes) with $told lines told: $(pad_said)"
  pad_said | grep -v -e 'lost the focus while the pad was typing' -e 'did not become the active window' |
    grep -q . && fail "the pad said: $(pad_said)"
  said_ok
}

# Two outputs, the pad's at the right of the other: a click on the pad's output chooses
# the window under it there, not the one at the same point of the other output; a click
# on the other output chooses the window there.  Each
# foot opens on the output that the pointer is on, in the same place of it.
case_two_outputs() {
  driver move 640 400
  start_text_target B
  driver move $((1280 + 640)) 400
  start_text_target A
  local u s ax ay aw ah bx by bw bh
  read -r u s ax ay aw ah <<<"$(window_of A)"
  read -r u s bx by bw bh <<<"$(window_of B)"
  [ "$ax" -ge 1280 ] && [ "$bx" -lt 1280 ] || fail "A is not on the pad's output or B not on the other: A at $ax, B at $bx"
  local px=$((ax - 1280 + 12)) py=$((ay + ah / 2))  # A's free point, on the pad's output
  [ "$px" -ge "$bx" ] && [ "$px" -lt $((bx + bw)) ] && [ "$py" -ge "$by" ] && [ "$py" -lt $((by + bh)) ] ||
    fail "B does not lie at the point of the other output where A lies on the pad's: A $ax $ay, B $bx $by $bw $bh"
  start_pad "$(profile 'noprompt ' 'numb 1' 'rows 2' 'width 160' 'height 100' 'string One 1 0 one')"
  wait_pad
  is_active A && driver activate kf-B
  choose_at $(free_point A)
  press 1
  wait_until 10 text_is A one || fail "A got [$(text_of A)], not [one]"
  text_is B "" || fail "B, on the other output, got [$(text_of B)]"
  # and a window of the other output, chosen where it shows there
  choose_again
  choose_at $(free_point B)
  press 1
  wait_until 10 text_is B one || fail "B, on the other output, got [$(text_of B)], not [one]"
  text_is A one || fail "A got [$(text_of A)] after B was chosen"
}

# The pad's title strip dragged with the button held: the frame follows the pointer and
# stays where the button is let go, whatever KWin counts the motion from while the
# frame moves under it.
case_drag() {
  start_text_target A
  start_pad "$(profile 'noprompt ' 'numb 1' 'rows 1' 'width 160' 'height 60' 'string One 1 0 one')"
  wait_pad
  choose_at $(free_point A)
  wait_until 10 gone_capture || fail "the pad did not end its choice"
  local fx fy
  read -r fx fy <<<"$(frame_origin)"
  point_on_frame $((fx + pad_w / 2)) $((fy + frame_border + frame_strip / 2))
  driver drag -200 100 10
  at_end() { [ "$(frame_origin)" = "$((fx - 200)) $((fy + 100))" ]; }
  wait_until 10 at_end || fail "the frame is at $(frame_origin), not at $((fx - 200)) $((fy + 100)) (from $fx $fy)"
}

# The same pad at a path that no desktop entry names: KWin grants it nothing, and the
# pad says how to grant it and carries on through XWayland (none here: it ends).
case_no_grant() {
  mkdir -p "$T/elsewhere"
  cp "$keyflick_built" "$T/elsewhere/keyflick"
  install_module "$(dirname "$keyflick_built")" "$T/elsewhere"
  chmod -R a+rX "$T/elsewhere"
  local out
  out=$(as_user env KEYFLICK_PATH=kwin "$T/elsewhere/keyflick" 2>&1 </dev/null)
  echo "$out" | grep -q "KWin gave this program ($T/elsewhere/keyflick) no access" || fail "it said: $out"
  out=$(as_user "$T/elsewhere/keyflick" 2>&1 </dev/null)
  echo "$out" | grep -q "X-KDE-Wayland-Interfaces.*carries on through XWayland" || fail "unforced, it said: $out"
}

# Not a test: bench/wayland's KWin rows.  BENCH_RUNS times, the time from the click on
# a string button of 76 characters (pause 0) until all of them are in foot's file, and
# from the click on F1 until its bytes are; one "kwin type US" or "kwin key US" line
# each into BENCH_OUT.  The text is printable ASCII: on KWin the pad types the layout's
# keys only, and the wlroots rows' é ß Å ñ are not on the US layout.
case_bench() {
  start_text_target A
  local s76='The quick brown fox jumps over the lazy dog 0123456789 !@#$%^&*()_+-=[]{};:,'
  start_pad "$(profile 'noprompt ' 'pause 0' 'numb 2' 'rows 1' 'width 240' 'height 80' "string Text 1 0 $s76" \
    "key F1 2 0x3B011006 0x00003B00 0x3B011146 0x00003B00")"
  wait_pad
  choose_at $(free_point A)
  local run x y t0 n
  for run in $(seq "${BENCH_RUNS:-7}"); do
    for n in 1 2; do
      text_mark A
      read -r x y <<<"$(button_point "$n")"
      point_on_frame "$x" "$y"
      t0=$(now_us)
      driver button
      if [ "$n" = 1 ]; then
        wait_until 10 text_is A "$s76" || fail "run $run: A got [$(text_of A)]"
        echo "kwin type $(($(now_us) - t0))" >>"$BENCH_OUT"
      else
        wait_until 10 text_is A $'\eOP' || fail "run $run: A got [$(text_of A)] for F1"
        echo "kwin key $(($(now_us) - t0))" >>"$BENCH_OUT"
      fi
    done
  done
  echo "kwin start_ms $kwin_up_ms" >>"$BENCH_OUT"
}

"case_$case_name" || fail "the case failed"
[ -z "$(pad_said)" ] || fail "the pad said what the case did not expect: $(pad_said)"
echo "ok ($case_name; KWin up in $kwin_up_ms ms)"
