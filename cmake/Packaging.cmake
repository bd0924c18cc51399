# Packaging: install rules live beside what they install (docs/CMakeLists.txt);
# this file only configures CPack for the Debian package.
#
#   cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DKEYFLICK_TESTS=OFF -DKEYFLICK_BENCH=OFF
#   cmake --build build/release && (cd build/release && cpack)
#
# gives keyflick_<version>_<arch>.deb.  Its Depends line is worked out by
# dpkg-shlibdeps (dpkg-dev) from the shared libraries that the installed
# executables really link, so it never lists a library by hand.  Build the package
# from a build without sanitizers: those would pull in their runtime libraries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME keyflick)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Keyflick developers")
# The default address is a placeholder in the reserved domain example.org: whoever
# ships the package sets their own.
set(KEYFLICK_MAINTAINER "The Keyflick developers <keyflick@example.org>"
    CACHE STRING "Maintainer field of the Debian package: set it to whoever builds and ships the package")
# Build trees configured before keep the earlier default, which lintian refuses.
if(KEYFLICK_MAINTAINER STREQUAL "The Keyflick developers <keyflick@localhost>")
  set_property(CACHE KEYFLICK_MAINTAINER PROPERTY VALUE "The Keyflick developers <keyflick@example.org>")
endif()
set(CPACK_PACKAGE_CONTACT "${KEYFLICK_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "pad of push buttons that types keystrokes into another window")
# CPack puts the summary first and indents each line of this text under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Keyflick shows a small window of push buttons, each bound to one keystroke
(function keys, cursor keys, Esc, Enter...) or to a string of up to 76
characters, and delivers those keystrokes to a window of another
application that you pick by clicking on it.  It runs on X11 (any window
manager, at the desktop's scale) and natively on Wayland compositors that
offer the wlroots protocols (sway, labwc, Hyprland, river, Wayfire),
elsewhere through XWayland; built for Debian 12 and 13.  Its only
configuration is a plain-text profile, which keyflick --check reads as the
pad does and reports on; keyflick-sim runs a profile on a simulated screen.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Debian ships programs without their symbols.
set(CPACK_STRIP_FILES ON)
# The button fonts map to these faces; without them fontconfig falls back to
# whatever is installed.  The beeps load libpulse-simple (libpulse0) only when the
# pad first beeps, so dpkg-shlibdeps cannot see it: without it the beeps are the
# X bell.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core, fonts-liberation, libpulse0")
include(CPack)
