#!/usr/bin/env python3
"""record_keys.py LOG [--times] - runs inside a foot target: puts the terminal in raw mode and
appends every byte it receives to LOG, one line per read: the bytes as hex (with --times, the
wall clock in microseconds first).  What foot turns a key into is exactly what lands here.
Focus reports are off: only keys are recorded."""
import os, sys, time, tty
times = '--times' in sys.argv[2:]
log = open(sys.argv[1], 'a', buffering=1)
fd = sys.stdin.fileno()
tty.setraw(fd)
log.write("READY\n")
while True:
    b = os.read(fd, 4096)
    if not b:
        break
    log.write((f"{time.time_ns() // 1000} " if times else "") + b.hex() + "\n")
