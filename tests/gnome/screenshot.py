#!/usr/bin/env python3
"""screenshot.py FILE.png - a screenshot of the headless shell.  GNOME Shell serves
org.gnome.Shell.Screenshot only to the owners of a few names; this test tool owns one of them
(org.gnome.Screenshot, gnome-screenshot's, which is not installed here)."""
import sys
from gi.repository import Gio, GLib
bus = Gio.bus_get_sync(Gio.BusType.SESSION)
r = bus.call_sync('org.freedesktop.DBus', '/org/freedesktop/DBus', 'org.freedesktop.DBus', 'RequestName',
                  GLib.Variant('(su)', ('org.gnome.Screenshot', 4)), None, 0, -1)
ok, used = bus.call_sync('org.gnome.Shell.Screenshot', '/org/gnome/Shell/Screenshot', 'org.gnome.Shell.Screenshot',
                         'Screenshot', GLib.Variant('(bbs)', (True, False, sys.argv[1])), None, 0, 10000).unpack()
print(used if ok else 'failed')
