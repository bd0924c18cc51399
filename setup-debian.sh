#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Keyflick need.
# Each is listed with the reason it is here; README.md says the same for users.
set -euo pipefail

packages=(
  # build
  cmake g++ make pkg-config
  libgtest-dev libgmock-dev        # unit and behaviour tests
  libbenchmark-dev                 # bench/
  clang libclang-rt-14-dev         # fuzz/: libFuzzer with ASan + UBSan
  # the X11 display
  libx11-dev libxft-dev libfontconfig-dev libxtst-dev libxcursor-dev libxkbfile-dev
  fonts-dejavu-core fonts-liberation   # the faces that the button fonts map to
  # running and testing under a virtual display
  xvfb openbox xdotool x11-utils xterm imagemagick
  libxfixes-dev                    # tests/x11-delivery: the cursor shown during the pointer grab
  x11-xkb-utils                    # tests/x11-delivery: setxkbmap changes the layout under the pad
  # targets of other toolkits for bench/x11-delivery: a GTK 3 entry and a Qt 5 line edit
  zenity python3-pyqt5
  # other on-screen keyboards, measured beside the pad by bench/x11-startup
  matchbox-keyboard xvkbd
  # sound for DosBeep where a sound server runs
  libpulse-dev pulseaudio-utils
  # install checks
  man-db desktop-file-utils
  dpkg-dev                         # dpkg-shlibdeps: the Debian package's Depends from the linked libraries
)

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
