# session_helpers.sh - sourced by the session scripts (tests/x11/session.sh,
# tests/wayland/wayland_session.sh with its as_session_user.sh, and
# tests/wayland/targets.sh): a deadline for waiting on a
# server to come up, kept in wall-clock time however slowly the polls run, and the
# processes that a session started, told apart by their start time and ended by id.

# The deadline is SESSION_READY_S seconds (default 20) after set_deadline.
ready_s=${SESSION_READY_S:-20}
now_us() { echo "${EPOCHREALTIME/[.,]/}"; }
deadline_us=0
set_deadline() { deadline_us=$(($(now_us) + ready_s * 1000000)); }
before_deadline() { [ "$(now_us)" -lt "$deadline_us" ]; }

# start_time_of PID: the process's start time (clock ticks after boot), which tells it
# from a later process that got the same id; nothing when there is no such process.
# (The name in /proc/PID/stat is in parentheses and may hold blanks.)
start_time_of() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
  stat=${stat##*) }
  set -- $stat
  echo "${20}"
}

# end_pid PID: SIGTERM, five seconds to go, then SIGKILL; reaps it when it is our child.
end_pid() {
  local pid=$1
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  return 0
}
