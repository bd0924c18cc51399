#!/usr/bin/env python3
"""gnome_user.py - the test bed's "user": input through mutter's own org.gnome.Mutter.RemoteDesktop
D-Bus API (what gnome-remote-desktop uses; open to every client of the session bus, no dialog).
Commands, one per line on standard input (or as arguments, each one command):
  key NAME [NAME...]   press the keysyms in order, release them in reverse (a chord: key Control_L q)
  type TEXT            one key per character, by keysym (layout characters only)
  home                 the pointer to the top-left corner (relative motion, clamped by mutter)
  move X Y             the pointer to X,Y: home, then relative motion (virtual devices get no acceleration)
  click [BUTTON]       press and release (272 = BTN_LEFT, the default); prints the wall clock
                       in microseconds just before the press
  sleep MS
It prints OK or an error per command."""
import sys, time
from gi.repository import Gio, GLib

BTN_LEFT = 0x110
bus = Gio.bus_get_sync(Gio.BusType.SESSION)

def call(path, iface, method, sig=None, args=()):
    return bus.call_sync('org.gnome.Mutter.RemoteDesktop', path, iface, method,
                         GLib.Variant(sig, args) if sig else None, None, 0, 5000, None)

session = call('/org/gnome/Mutter/RemoteDesktop', 'org.gnome.Mutter.RemoteDesktop', 'CreateSession').unpack()[0]
S = 'org.gnome.Mutter.RemoteDesktop.Session'
call(session, S, 'Start')

def keysym(name):
    import ctypes
    xkb = ctypes.CDLL('libxkbcommon.so.0')
    xkb.xkb_keysym_from_name.restype = ctypes.c_uint32
    v = xkb.xkb_keysym_from_name(name.encode(), 0)
    if v == 0:
        raise ValueError('no keysym ' + name)
    return v

def sym_of_char(c):
    import ctypes
    xkb = ctypes.CDLL('libxkbcommon.so.0')
    xkb.xkb_utf32_to_keysym.restype = ctypes.c_uint32
    return xkb.xkb_utf32_to_keysym(ord(c))

def do(line):
    w = line.split()
    if not w:
        return
    if w[0] == 'key':
        syms = [keysym(n) for n in w[1:]]
        for s in syms:
            call(session, S, 'NotifyKeyboardKeysym', '(ub)', (s, True))
        for s in reversed(syms):
            call(session, S, 'NotifyKeyboardKeysym', '(ub)', (s, False))
    elif w[0] == 'type':
        for c in line[5:]:
            s = sym_of_char(c)
            call(session, S, 'NotifyKeyboardKeysym', '(ub)', (s, True))
            call(session, S, 'NotifyKeyboardKeysym', '(ub)', (s, False))
    elif w[0] == 'home':
        call(session, S, 'NotifyPointerMotionRelative', '(dd)', (-5000.0, -5000.0))
    elif w[0] == 'move':
        call(session, S, 'NotifyPointerMotionRelative', '(dd)', (-5000.0, -5000.0))
        time.sleep(0.02)
        call(session, S, 'NotifyPointerMotionRelative', '(dd)', (float(w[1]), float(w[2])))
    elif w[0] == 'click':
        b = int(w[1]) if len(w) > 1 else BTN_LEFT
        print('AT', time.time_ns() // 1000, flush=True)
        call(session, S, 'NotifyPointerButton', '(ib)', (b, True))
        time.sleep(0.03)
        call(session, S, 'NotifyPointerButton', '(ib)', (b, False))
    elif w[0] == 'sleep':
        time.sleep(int(w[1]) / 1000)
    else:
        raise ValueError('unknown command ' + w[0])
    time.sleep(0.03)

cmds = sys.argv[1:] if len(sys.argv) > 1 else sys.stdin
for line in cmds:
    try:
        do(line.strip())
        print('OK', line.strip(), flush=True)
    except Exception as e:
        print('ERROR', line.strip(), e, flush=True)
try:
    call(session, S, 'Stop')
except GLib.GError:
    pass  # a click on the top bar's remote desktop indicator stops every session, this one too
