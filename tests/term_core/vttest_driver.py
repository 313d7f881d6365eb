#!/usr/bin/env python3
"""Runs Debian's vttest on a real 80x24 pty and shows what it writes to the terminal core, which runs
under Wine in tests/term_core/VttestHost.cpp. Walks the menus by typing choices through the core's
line discipline and checks chosen screens against the expectations in vttest_screens.py, written by
hand from what the terminal must do.

    vttest_driver.py HOST_EXE            run the checks
    vttest_driver.py HOST_EXE --show     print every screen reached (for writing expectations)

HX_VTTEST_CAPTURE=file keeps what vttest wrote (the fuzz target's seeds come partly from it).
"""
import fcntl
import json
import os
import pty
import select
import signal
import struct
import subprocess
import sys
import termios
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import vttest_screens  # noqa: E402


class Host:
    def __init__(self, exe):
        here = os.path.dirname(os.path.abspath(__file__))
        wine_run = os.environ.get('HX_WINE_RUN', os.path.join(here, '..', '..', 'tools', 'wine-run.sh'))
        self.proc = subprocess.Popen([wine_run, exe], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self.buf = b''

    def send(self, kind, payload=b''):
        self.proc.stdin.write(kind + struct.pack('<I', len(payload)) + payload)
        self.proc.stdin.flush()

    def frames(self):
        """Frames complete in the buffer after one read."""
        data = os.read(self.proc.stdout.fileno(), 65536)
        if not data:
            raise EOFError('host ended')
        self.buf += data
        out = []
        while len(self.buf) >= 5:
            n = struct.unpack('<I', self.buf[1:5])[0]
            if len(self.buf) < 5 + n:
                break
            out.append((self.buf[:1], self.buf[5:5 + n]))
            self.buf = self.buf[5 + n:]
        return out


class Session:
    def __init__(self, exe):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.environ['TERM'] = 'vt100'
            os.execvp('vttest', ['vttest'])
        self.resize(80, 24)
        self.host = Host(exe)
        self.screen = None
        self.log = bytearray()

    def resize(self, cols, rows):
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack('HHHH', rows, cols, 0, 0))

    def pump(self, quiet=0.6, limit=20.0):
        """Moves bytes both ways until nothing has happened for `quiet` seconds."""
        start = last = time.time()
        hostfd = self.host.proc.stdout.fileno()
        while time.time() - last < quiet and time.time() - start < limit:
            ready, _, _ = select.select([self.fd, hostfd], [], [], 0.05)
            if self.fd in ready:
                try:
                    data = os.read(self.fd, 65536)
                except OSError:
                    data = b''
                if data:
                    self.log += data
                    self.host.send(b'D', data)
                    last = time.time()
            if hostfd in ready:
                for kind, payload in self.host.frames():
                    last = time.time()
                    if kind == b'R':
                        os.write(self.fd, payload)
                    elif kind == b'Z':
                        cols, rows = (int(v) for v in payload.split())
                        self.resize(cols, rows)
                    elif kind == b'S':
                        self.screen = json.loads(payload.decode('latin-1'))

    def snapshot(self):
        self.screen = None
        self.host.send(b'S')
        deadline = time.time() + 30
        while self.screen is None and time.time() < deadline:
            self.pump(quiet=0.1, limit=1)
        return self.screen

    def type(self, keys):
        self.host.send(b'K', keys.encode('latin-1'))

    def close(self):
        try:
            self.host.send(b'Q')
            self.host.proc.wait(timeout=20)
        except Exception:
            self.host.proc.kill()
        try:
            os.kill(self.pid, signal.SIGKILL)
            os.waitpid(self.pid, 0)
        except OSError:
            pass


def show(screen):
    for y, row in enumerate(screen['rows']):
        print('%2d|%s|%s' % (y, row, ' mode %d' % screen['modes'][y] if screen['modes'][y] else ''))


def verdicts(screen, checks):
    return [why for why in (check(screen) for check in checks) if why]


def await_screen(s, checks, bound):
    """Waits until the screen holds every check (vttest and the host under Wine can be slow on a
    loaded machine), at most `bound` seconds; returns the last screen and what it still lacks."""
    deadline = time.time() + bound
    s.pump()
    while True:
        screen = s.snapshot()
        if screen is None:
            return None, ['no screen']
        wrong = verdicts(screen, checks)
        if not wrong or time.time() >= deadline:
            return screen, wrong
        s.pump(quiet=0.3, limit=2)


def main():
    exe = sys.argv[1]
    showing = '--show' in sys.argv
    bound = float(os.environ.get('HX_VTTEST_STEP_SECONDS', '3' if showing else '60'))
    s = Session(exe)
    failures = []
    checked = 0
    try:
        for step in vttest_screens.STEPS:
            keys, name, checks = step
            if keys:
                s.type(keys)
            screen, wrong = await_screen(s, checks, bound)
            if showing and screen is not None:
                print('==== %s (after %r)' % (name, keys))
                show(screen)
            checked += len(checks)
            failures += ['%s: %s' % (name, why) for why in wrong]
            if wrong and not showing:
                break  # the menus are out of step from here: later screens would only repeat the fault
    finally:
        s.close()
        capture = os.environ.get('HX_VTTEST_CAPTURE')
        if capture:
            with open(capture, 'wb') as f:
                f.write(bytes(s.log))
    for f in failures:
        print('FAIL', f)
    print('vttest: %d checks, %d failed' % (checked, len(failures)))
    return 1 if failures and not showing else 0


if __name__ == '__main__':
    sys.exit(main())
