# run_case.sh - sourced at the end of the pad-level test scripts (tests/x11/pad_test.sh,
# tests/wayland/wayland_pad_test.sh), whose cases are the functions case_NAME.
#
# run_case NAME: runs case_NAME.  A case that is not defined fails with status 2 (a
# misspelt name must not pass) and names the cases there are; a case that fails ends
# the test with its own status.  Returns when the case passed.
run_case() {
  if ! declare -F "case_$1" >/dev/null; then
    echo "FAIL: no case '$1'; the cases are: $(declare -F | sed -n 's/^declare -f case_//p' | tr '\n' ' ')" >&2
    exit 2
  fi
  "case_$1"
  local status=$?
  if [ "$status" -ne 0 ]; then
    echo "FAIL ($1): the case ended with status $status" >&2
    exit "$status"
  fi
}
