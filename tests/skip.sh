# skip.sh - sourced by the test scripts that need a tool of their own.  A test whose
# tool is missing is skipped (exit status 77, which CTest shows as "Skipped") on a
# developer's machine; under CI=true the same test fails, since setup-debian.sh has
# to install every tool the tests use, and a skip there would hide that it did not.

# skip REASON: ends the test as skipped, or as failed under CI=true.
skip() {
  if [ "${CI:-}" = true ]; then
    echo "FAIL: $* (under CI=true a test may not be skipped: setup-debian.sh should have installed it)"
    exit 1
  fi
  echo "SKIP: $*"
  exit 77
}

# need_tool TOOL PACKAGE: skips the test unless TOOL is on the PATH.
need_tool() {
  command -v "$1" >/dev/null || skip "$1 is not installed (Debian package $2)"
}
