#!/usr/bin/env bash
# Builds the Debian package from the build tree with cpack and checks it: its name
# and version, the files it carries, and a Depends line that dpkg-shlibdeps worked
# out from the libraries the programs link (libc6 always, libx11-6 with keyflick).
# Skipped when dpkg-shlibdeps (dpkg-dev) or dpkg-deb is absent (tests/skip.sh: a
# failure under CI=true).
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
# nothing) and cpack packs that staged tree with the project's own settings.
if ! DESTDIR=$out/stage cmake --install "$build" --prefix /usr >"$out/install.log" 2>&1; then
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
[ "$failures" -eq 0 ] && echo "package ${deb##*/} holds $# files"
[ "$failures" -eq 0 ]
