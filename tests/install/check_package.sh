#!/usr/bin/env bash
# Builds the Debian package from the build tree with cpack and checks it: its name
# and version, the files it carries, a Depends line that dpkg-shlibdeps worked out
# from the libraries the programs link (libc6 always, libx11-6 with keyflick), a
# changelog whose latest entry is this version, and, where lintian is installed, no
# error from lintian.  Skipped when dpkg-shlibdeps (dpkg-dev) or dpkg-deb is absent
# (tests/skip.sh: a failure under CI=true).
#
# usage: check_package.sh BUILD_DIR VERSION FILE...   (FILE relative to /usr)
set -uo pipefail
. "$(dirname "$0")/../skip.sh"
build=$1 version=$2
shift 2
need_tool dpkg-shlibdeps dpkg-dev
need_tool dpkg-deb dpkg

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# cpack would first build the tree's "all" target, relinking programs that other
# tests may be running; so the tree is staged with cmake --install (which builds
# nothing) and cpack packs that staged tree with the project's own settings.  The
# programs are stripped as cpack strips them.
if ! DESTDIR=$out/stage cmake --install "$build" --prefix /usr --strip >"$out/install.log" 2>&1; then
  cat "$out/install.log"
  echo "FAIL: cmake --install did not complete"
  exit 1
fi
if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out/deb" \
       -D CPACK_INSTALL_CMAKE_PROJECTS= -D "CPACK_INSTALLED_DIRECTORIES=$out/stage;." >"$out/cpack.log" 2>&1; then
  cat "$out/cpack.log"
  echo "FAIL: cpack did not build the package"
  exit 1
fi
debs=("$out"/deb/*.deb)
[ -f "${debs[0]}" ] || { cat "$out/cpack.log"; echo "FAIL: cpack wrote no .deb"; exit 1; }
deb=${debs[0]}

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
[ "$(dpkg-deb -f "$deb" Package)" = keyflick ] || fail "package name is not keyflick"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version is not $version"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
grep -q 'libc6' <<<"$depends" || fail "Depends lacks libc6: '$depends'"
contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for f in "$@"; do
  grep -qx "./usr/$f" <<<"$contents" || fail "the package lacks /usr/$f"
  if [ "$f" = bin/keyflick ]; then
    grep -q 'libx11-6' <<<"$depends" || fail "keyflick links Xlib but Depends lacks libx11-6"
  fi
done
# The changelog's latest entry, "keyflick (VERSION) ...", names the package's version.
latest=$(dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/doc/keyflick/changelog.gz 2>/dev/null | gzip -dc | head -1)
[[ $latest == "keyflick ($version) "* ]] || fail "the changelog's latest entry is not version $version: '$latest'"
if command -v lintian >/dev/null; then
  # Errors fail; warnings are shown.  Its advice against running as root is not
  # about the package.
  report=$(lintian --no-cfg --fail-on error "$deb" 2>&1)
  status=$?
  report=$(grep -v 'running with root privileges is not recommended' <<<"$report")
  if [ "$status" -ne 0 ]; then
    fail "lintian reports errors: $report"
  else
    echo "lintian: no error${report:+; $report}"
  fi
elif [ "${CI:-}" = true ]; then
  fail "lintian is not installed (Debian package lintian), and under CI=true the package must be checked by it"
else
  echo "lintian is not installed (Debian package lintian): the package is not checked by it"
fi
[ "$failures" -eq 0 ] && echo "package ${deb##*/} holds $# files"
[ "$failures" -eq 0 ]
