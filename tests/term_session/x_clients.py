#!/usr/bin/env python3
"""Another program's X clients, arriving whenever a client of the display has left: the X server
gives a new connection the lowest free client slot, and with it the resource numbers the client
that left had used. Each such slot is taken at once and its first numbers become input-only
windows, held a while; a request of the program under test that still names a window of the client
that left then meets one of these windows and the server answers it with an error.

    x_clients.py LOOKS_FILE [--hold SECONDS] [--seconds LIMIT]

Connects to $DISPLAY (a local display) and looks at its clients (X-Resource) every few
milliseconds. After each look, and after taking what it found, it appends one byte to LOOKS_FILE,
so that a test can wait for a look that began after an event of its own.
"""
import argparse
import os
import socket
import struct
import sys
import time

FIRST_NUMBERS = 16       # the numbers of a range that get a window: a client's first windows
LOOK_EVERY = 0.01


def recv_exact(sock, n):
    data = b""
    while len(data) < n:
        part = sock.recv(n - len(data))
        if not part:
            raise OSError("the X server closed the connection")
        data += part
    return data


class Connection:
    def __init__(self, display):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect("/tmp/.X11-unix/X%d" % display)
        self.sock.sendall(struct.pack("<BxHHHHxx", ord("l"), 11, 0, 0, 0))
        ok, _, _, _, extra = struct.unpack("<BBHHH", recv_exact(self.sock, 8))
        body = recv_exact(self.sock, extra * 4)
        if ok != 1:
            raise OSError("the X server refused the connection")
        self.base, self.mask = struct.unpack_from("<II", body, 4)
        vendor_length, = struct.unpack_from("<H", body, 16)
        formats = body[21]
        self.root, = struct.unpack_from("<I", body, 32 + ((vendor_length + 3) & ~3) + 8 * formats)
        self.since = time.monotonic()

    def close(self):
        self.sock.close()

    # Sends the requests and a GetInputFocus; its reply (the body past 32 bytes) follows every
    # answer to them. Errors and events met on the way are passed over.
    def round_trip(self, requests=b"", last=struct.pack("<BxH", 43, 1)):
        self.sock.sendall(requests + last)
        while True:
            packet = recv_exact(self.sock, 32)
            if packet[0] == 1:
                length, = struct.unpack_from("<I", packet, 4)
                return packet + recv_exact(self.sock, length * 4)

    def make_windows(self):
        self.round_trip(b"".join(
            struct.pack("<BBHIIhhHHHHII", 1, 0, 8, self.base | (i & self.mask), self.root, 0, 0, 1, 1, 0, 2, 0, 0)
            for i in range(FIRST_NUMBERS)))

    def extension_opcode(self, name):
        name = name.encode()
        pad = (4 - len(name) % 4) % 4
        reply = self.round_trip(last=struct.pack("<BxHHxx", 98, 2 + (len(name) + pad) // 4, len(name)) + name + b"\0" * pad)
        present, opcode = reply[8], reply[9]
        if not present:
            raise OSError("the X server has no %s" % name.decode())
        return opcode

    def client_bases(self, xres):
        reply = self.round_trip(last=struct.pack("<BBH", xres, 1, 1))
        count, = struct.unpack_from("<I", reply, 8)
        return {struct.unpack_from("<I", reply, 32 + 8 * i)[0] for i in range(count)}


def take(display, freed, held):
    """Opens connections until each freed slot is held (or no longer free): each new one gets the
    lowest free slot, so those below a freed one are passed through on the way."""
    passing = []
    try:
        for _ in range(len(freed) + 64):
            if not freed:
                break
            conn = Connection(display)
            if conn.base in freed:
                conn.make_windows()
                held.append(conn)
                freed.discard(conn.base)
            else:
                passing.append(conn)
    except OSError:
        pass
    for conn in passing:
        conn.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("looks_file")
    parser.add_argument("--hold", type=float, default=2.0)
    parser.add_argument("--seconds", type=float, default=600)
    args = parser.parse_args()
    display = int(os.environ["DISPLAY"].lstrip(":").split(".")[0])
    control = Connection(display)
    xres = control.extension_opcode("X-Resource")
    end = time.monotonic() + args.seconds
    held, taken = [], 0
    before = control.client_bases(xres)
    while time.monotonic() < end:
        # A slot seen in the last look and gone now was left by another client; the slots passed
        # through while taking were never seen, and the ones given up here are not looked for.
        now = control.client_bases(xres)
        freed = before - now - {c.base for c in held}
        if freed:
            count = len(held)
            take(display, freed, held)
            taken += len(held) - count
        with open(args.looks_file, "ab") as f:
            f.write(b".")
        for conn in [c for c in held if time.monotonic() - c.since > args.hold]:
            conn.close()
            held.remove(conn)
            now.discard(conn.base)
        before = now
        time.sleep(LOOK_EVERY)
    print("x_clients.py: %d slots taken" % taken, file=sys.stderr)


main()
