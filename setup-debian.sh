#!/usr/bin/env bash
# Installs the Debian packages that Keyflick needs, on Debian 12 (bookworm) and 13 (trixie):
# every package below has the same name in both; debian13_test_packages are packaged in
# Debian 13 only, and installed there alone.
#   ./setup-debian.sh run    what building and running the pad needs (./run.sh)
#   ./setup-debian.sh test   that, and what the tests, fuzz targets and benchmarks need
#                            (./test.sh); the default
# Each package is listed with the reason it is here; README.md says the same for users
# (tests/install/check_readme_deps.sh holds the two to each other).
set -euo pipefail

run_packages=(
  # build
  cmake g++ make pkg-config
  # the X11 display
  libx11-dev libxft-dev libfontconfig-dev libxtst-dev libxcursor-dev
  libpulse-dev                     # the header of libpulse-simple, loaded at the first beep
  fonts-dejavu-core fonts-liberation   # the faces that the button fonts map to
  # the Wayland display
  libwayland-dev libwayland-bin    # wayland-client and wayland-cursor; wayland-scanner makes the protocols' code
  wayland-protocols                # the xdg-shell and xdg-output protocols as files
  libxkbcommon-dev                 # the virtual keyboard's keymaps, the keys of a message box, the keysyms of both displays
  libcairo2-dev                    # drawing into shared-memory buffers, text through FreeType and fontconfig
)

test_packages=(
  libgtest-dev                     # unit and behaviour tests (GoogleTest)
  libbenchmark-dev                 # bench/
  clang libclang-rt-dev            # fuzz/: libFuzzer with ASan + UBSan
  clang-format git                 # tests/style: the tracked sources against .clang-format (14 and 19 agree on it)
  # the X11 tests under a virtual display
  xvfb openbox xdotool x11-utils xterm imagemagick
  xauth                            # xvfb-run, which runs the pad headless (xvfb only recommends it)
  xxd                              # tests/resources: the previews' pixels compared as hex
  libxfixes-dev                    # tests/x11-delivery: the cursor shown during the pointer grab
  # the Wayland tests under a headless compositor, and their targets
  passwd                           # useradd: the unprivileged user that the compositors run as (a minimal system lacks it)
  sway                             # a wlroots compositor that runs headless
  weston                           # a compositor without the wlroots protocols, as GNOME and KDE: what the pad says there
  foot wev                         # a Wayland terminal (text) and a Wayland key-event viewer
  xwayland                         # X clients in the Wayland session: xev reads the pad's keycodes as an X client
  wayland-utils                    # wayland-info: which globals a compositor offers
  jq                               # the Wayland tests read the compositor's tree of windows (swaymsg's JSON)
  grim                             # screenshots of the Wayland tests
  wtype                            # bench/wayland: another Wayland key sender, measured beside the pad
  x11-xkb-utils                    # tests/x11-delivery: setxkbmap changes the layout under the pad
  # targets of other toolkits for bench/x11-delivery: a GTK 3 entry and a Qt 5 line edit
  zenity python3-pyqt5
  # other on-screen keyboards, measured beside the pad by bench/x11-startup
  matchbox-keyboard xvkbd
  # install checks
  man-db desktop-file-utils
  shared-mime-info                 # update-mime-database: the profiles' file type checked
  dpkg-dev                         # dpkg-shlibdeps: the Debian package's Depends from the linked libraries
  lintian                          # the Debian package checked as Debian checks packages
)

# For building and running on Debian 13 and later only: what Debian 12 lacks (it has no libei).
debian13_run_packages=(
  libei-dev libsystemd-dev         # the GNOME path: keys through libei, the RemoteDesktop portal over sd-bus
)
# Debian 13 and later only: Debian 12 does not package labwc (its test cases are disabled
# by name there), its GNOME 43 offers no libei, and its KWin 5.27 cannot run the KWin
# tests headless here.
debian13_test_packages=(
  kwin-wayland                     # KDE Plasma's compositor: the KWin tests run the pad on kwin_wayland --virtual
  labwc                            # a wlroots compositor without an IPC: the pad's choice by the click given back
  wlr-randr                        # the labwc tests set an output's scale
  gnome-shell                      # GNOME's compositor: the GNOME tests run the pad on a headless gnome-shell
  xdg-desktop-portal xdg-desktop-portal-gnome   # the RemoteDesktop portal that the pad types through there
  dbus-daemon libglib2.0-bin       # the session's buses; gdbus and gsettings set the session up
  python3-gi gir1.2-glib-2.0       # the GNOME tests' "user": clicks through mutter's own remote desktop API
)

debian_major=$(cut -d. -f1 /etc/debian_version 2>/dev/null || echo 0)
case $debian_major in '' | *[!0-9]*) debian_major=99 ;; esac  # a testing or unstable release: later than 13

case ${1:-test} in
  run)
    packages=("${run_packages[@]}")
    [ "$debian_major" -ge 13 ] && packages+=("${debian13_run_packages[@]}")
    ;;
  test)
    packages=("${run_packages[@]}" "${test_packages[@]}")
    [ "$debian_major" -ge 13 ] && packages+=("${debian13_run_packages[@]}" "${debian13_test_packages[@]}")
    ;;
  *) echo "usage: $0 [run|test]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
