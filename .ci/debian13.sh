#!/usr/bin/env bash
# .ci/debian13.sh - the whole suite again on Debian 13 (trixie): in a Debian 13 root made
# with mmdebstrap, a fresh clone of this checkout runs the README's two steps,
# `./setup-debian.sh test` and `./test.sh` (CI=true, so that a missing tool fails), X11
# and Wayland tests included.  .ci/run runs it after the suite on the machine itself; a
# developer runs it by hand as root:
#
#   sudo .ci/debian13.sh             make or refresh the root, set it up, run the suite
#   sudo .ci/debian13.sh --prepare   only make or refresh the root and set it up (.ci/run
#                                    does that while the first stage runs)
#
# It tests what is committed at HEAD (a clone), not changes left uncommitted.
#
# The root is kept between runs in $KEYFLICK_DEBIAN13_CACHE (default
# /var/cache/keyflick-ci/trixie) with the packages of setup-debian.sh installed, and made
# anew when setup-debian.sh or the recipe of the root changes (the stamp file holds a hash
# of both).  It is made from the archive that the host's apt uses (its sources name the
# host's release; deb.debian.org when they name none), or from $KEYFLICK_DEBIAN_MIRROR.
# FUZZ_SECONDS (default 15 here) is each fuzz target's time.  If the root cannot be made
# or entered, the stage fails and says why; it is never skipped.
set -euo pipefail

suite=trixie
src=$(cd "$(dirname "$0")/.." && pwd)
cache=${KEYFLICK_DEBIAN13_CACHE:-/var/cache/keyflick-ci/$suite}
root=$cache/root
clone=/root/keyflick  # inside the root
fuzz_seconds=${FUZZ_SECONDS:-15}

prepare_only=0
case ${1:-} in
  "") ;;
  --prepare) prepare_only=1 ;;
  *) echo "usage: $0 [--prepare]" >&2; exit 2 ;;
esac

say() { echo "debian13: $*"; }
fail() {
  echo "debian13: FAIL: $*" >&2
  exit 1
}
started=$SECONDS
elapsed() { echo "$((SECONDS - started)) s"; }

[ "$(id -u)" -eq 0 ] || fail "run it as root (it makes a root with mmdebstrap, mounts /proc, /sys and /dev into it and chroots): sudo $0"
git -C "$src" rev-parse --verify -q HEAD >/dev/null ||
  fail "$src is not a git checkout with a commit: the stage tests a fresh clone of it"
[ -z "$(git -C "$src" status --porcelain --untracked-files=no)" ] ||
  say "note: changes in $src that are not committed are not tested (the stage clones HEAD)"

# ---- the archive -----------------------------------------------------------------

# The URI of the host's apt source for its own release (and for its security updates),
# read from what apt itself parsed (one-line .list and deb822 .sources alike).
host_source() {  # SUITE_SUFFIX: "" for the release itself, "-security"
  local id="" codename=""
  if [ -r /etc/os-release ]; then
    # shellcheck disable=SC1091
    id=$(. /etc/os-release && echo "${ID:-}")
    # shellcheck disable=SC1091
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  fi
  [ "$id" = debian ] && [ -n "$codename" ] || return 0  # another distribution's archive has no trixie
  # shellcheck disable=SC2016  # apt's own $(FIELD) names
  apt-get indextargets --no-release-info --format '$(REPO_URI) $(RELEASE) $(IDENTIFIER)' 2>/dev/null |
    awk -v want="$codename$1" '$2 == want && $3 == "Packages" { print $1; exit }'
}
mirror=${KEYFLICK_DEBIAN_MIRROR:-$(host_source "")}
mirror=${mirror:-http://deb.debian.org/debian}
mirror=${mirror%/}
security=$(host_source -security)
security=${security%/}
sources=("deb $mirror $suite main" "deb $mirror $suite-updates main")
[ -n "$security" ] && [ -z "${KEYFLICK_DEBIAN_MIRROR:-}" ] && sources+=("deb $security $suite-security main")
includes=passwd  # useradd, which the set-up installs too; the rest comes from setup-debian.sh
case $mirror in https:*) includes+=,ca-certificates ;; esac
# Whatever makes the root: a change to any of it makes the root anew.
recipe="mmdebstrap --variant=apt --include=$includes $suite ${sources[*]}"
stamp_wanted=$({ echo "$recipe"; cat "$src/setup-debian.sh"; } | sha256sum | cut -d' ' -f1)

# ---- mounts and processes inside the root -----------------------------------------

mounted=()  # innermost last
bind_into_root() {  # /PATH
  mkdir -p "$root$1"
  mount --bind "$1" "$root$1" || fail "cannot bind $1 into $root"
  mounted+=("$root$1")
  # Private, so that what is mounted beneath it (dev/pts under dev) stays out of the host.
  mount --make-private "$root$1" || fail "cannot make $root$1 private"
}
# Processes whose root is ours: what a test left running would hold the mounts.
end_root_processes() {
  local pass pid pids
  for pass in TERM TERM TERM TERM TERM KILL; do
    pids=()
    for pid in /proc/[0-9]*; do
      [ "$(readlink "$pid/root" 2>/dev/null)" = "$root" ] && pids+=("${pid#/proc/}")
    done
    [ ${#pids[@]} -eq 0 ] && return 0
    kill -s "$pass" "${pids[@]}" 2>/dev/null || true
    sleep 1
  done
}
mounts_under() { awk -v dir="$1/" -v self="$1" '$5 == self || index($5, dir) == 1 { print $5 }' /proc/self/mountinfo; }
unmount_all() {
  local i status=0
  end_root_processes
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" || { echo "debian13: cannot unmount ${mounted[i]}" >&2; status=1; }
  done
  mounted=()
  return $status
}
# Removes a root that nothing is mounted under (never the host's /dev through a bind).
remove_root() {
  [ -e "$1" ] || return 0
  [ -z "$(mounts_under "$1")" ] || fail "something is still mounted under $1: $(mounts_under "$1" | tr '\n' ' ')"
  rm -rf --one-file-system "$1"
}
in_root() {  # COMMAND...: as root in the root, with the environment of a fresh login and no locale
  local env=(HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin TERM=dumb CI=true)
  local v
  for v in http_proxy https_proxy no_proxy; do [ -n "${!v:-}" ] && env+=("$v=${!v}"); done
  chroot "$root" /usr/bin/env -i "${env[@]}" "$@"
}

mkdir -p "$cache"
cache=$(realpath "$cache")  # /proc/PID/root names the real path
root=$cache/root
exec 9>"$cache/lock"
if ! flock -n 9; then
  say "waiting for another run that uses $cache"
  flock 9
fi
trap 'unmount_all' EXIT
trap 'exit 130' INT TERM HUP
# A run that was killed may have left its mounts.
while read -r m; do mounted+=("$m"); done < <(mounts_under "$root" | sort)
unmount_all || fail "mounts left under $root by an earlier run cannot be undone"

# ---- the root -----------------------------------------------------------------------

if [ ! -x "$root/usr/bin/apt-get" ] || [ "$(cat "$cache/stamp" 2>/dev/null)" != "$stamp_wanted" ]; then
  if ! command -v mmdebstrap >/dev/null; then
    say "installing mmdebstrap on the host"
    export DEBIAN_FRONTEND=noninteractive
    { apt-get update -q && apt-get install -y -q mmdebstrap debian-archive-keyring; } >"$cache/install-mmdebstrap.log" 2>&1 ||
      { tail -20 "$cache/install-mmdebstrap.log" >&2; fail "mmdebstrap is missing and cannot be installed (log: $cache/install-mmdebstrap.log)"; }
  fi
  rm -f "$cache/stamp"
  remove_root "$root"
  remove_root "$root.new"
  say "making a Debian 13 root from $mirror in $root"
  if ! mmdebstrap --variant=apt --mode=root --format=directory --include="$includes" \
    "$suite" "$root.new" "${sources[@]}" >"$cache/mmdebstrap.log" 2>&1; then
    tail -20 "$cache/mmdebstrap.log" >&2
    remove_root "$root.new"
    fail "mmdebstrap could not make the Debian 13 root from $mirror (its log: $cache/mmdebstrap.log)"
  fi
  mv "$root.new" "$root"
  say "root made ($(elapsed))"
  # The host's apt proxy, if any, for the set-up's apt-get inside.
  proxies=$(apt-config dump 2>/dev/null | grep -E '^Acquire::(http|https)::Proxy ' || true)
  [ -z "$proxies" ] || printf '%s\n' "$proxies" >"$root/etc/apt/apt.conf.d/80keyflick-ci-proxy"
fi

# The root a private mount point of its own, first: a test may then make a private
# mount namespace inside it (the GNOME session hides /run/systemd so), which needs its
# "/" to be a mount point.
mount --bind "$root" "$root" || fail "cannot bind $root onto itself"
mounted+=("$root")
mount --make-private "$root" || fail "cannot make $root private"
for d in /proc /sys /dev /dev/pts /dev/shm; do bind_into_root "$d"; done
cp -L /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
find "$root/tmp" -mindepth 1 -delete
rm -rf --one-file-system "${root:?}$clone"
git clone -q --no-hardlinks "$src" "$root$clone" || fail "cannot clone $src into the root"
say "testing $(git -C "$root$clone" log -1 --format='%h %s') on $(cat "$root/etc/debian_version")"

# (On a kept root this installs nothing; the stamp is written once it has succeeded.)
say "./setup-debian.sh test in the root"
in_root bash -c "cd $clone && ./setup-debian.sh test" >"$cache/setup.log" 2>&1 ||
  { tail -30 "$cache/setup.log" >&2; fail "./setup-debian.sh test failed in the Debian 13 root (its log: $cache/setup.log)"; }
echo "$stamp_wanted" >"$cache/stamp"
say "set up ($(elapsed))"
[ "$prepare_only" = 0 ] || exit 0

say "./test.sh in the root (FUZZ_SECONDS=$fuzz_seconds)"
status=0
in_root bash -c "cd $clone && FUZZ_SECONDS=$fuzz_seconds ./test.sh" || status=$?
if [ "$status" -eq 0 ]; then
  say "passed on Debian $(cat "$root/etc/debian_version") ($(elapsed))"
else
  say "FAILED on Debian $(cat "$root/etc/debian_version") with status $status ($(elapsed))"
fi
exit "$status"
