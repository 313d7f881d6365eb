#!/usr/bin/env python3
"""A Hollix device on one loopback address, for the discovery and upgrade tests.

It reads UDP port 2002 through a raw socket (a socket bound to 127.0.0.N:2002 would keep the
program under test from binding the port itself), answers probes and upgrade commands from its own
address, and appends one line per request it got to <dir>/requests.log:
    <own address> probe <destination>
    <own address> upgrade <server> <file name> sum-ok|sum-bad <length>
The test steers it through <dir>/<own address>.mode, read at every request:
    answer (or no file)   probe replies and upgrade OK replies
    silent                logs the requests and answers nothing
    late                  answers a second later
and it sends an upgrade OK reply nobody asked for to 127.0.0.1:<port> when <dir>/<own address>.ok-to
holds that port (the file is then removed).

    device_standin.py <address> <dir> <name> <mac aa-bb-..> <version>
"""
import os
import select
import socket
import struct
import sys
import time

MAGIC = bytes([0xA8, 0x04, 0x15, 0xFC])
PORT = 2002
BROADCASTS = {"127.255.255.255", "255.255.255.255"}


def crypt(data):
    """The stand-in transform of tests/devices/TarvelMisc.c: its own inverse."""
    n = len(data)
    return bytes(b ^ ((i * 37 + n * 11 + 0x5C) % 255 + 1) for i, b in enumerate(data))


assert crypt(bytes(range(8))).hex() == "b5dbfd264e6a92be"


def probe_reply(mac, version, name):
    body = mac + bytes([len(version)]) + version + bytes([len(name)]) + name
    return MAGIC + bytes([0xC1]) + crypt(body) + b"\x5a\xa5"


def read_upgrade(data):
    """(server, name, sum ok) of an upgrade command, or None when it is not one."""
    if len(data) < 23:
        return None
    total = sum(data[:-2]) & 0xFFFF
    sent = data[-2] * 256 + data[-1]
    fields = crypt(data[5:-2])
    server = fields[:15].rstrip(b"\0").decode("latin-1")
    length = fields[15]
    name = fields[16:].decode("latin-1")
    ok = total == sent and length == len(data) - 23
    return server, name, ok


def mode(folder, own):
    try:
        with open(os.path.join(folder, own + ".mode")) as f:
            return f.read().strip()
    except OSError:
        return "answer"


def log(folder, line):
    with open(os.path.join(folder, "requests.log"), "a") as f:
        f.write(line + "\n")


def send_unasked_ok(folder, own, answer):
    path = os.path.join(folder, own + ".ok-to")
    try:
        with open(path) as f:
            port = int(f.read().strip())
    except (OSError, ValueError):
        return
    os.remove(path)
    answer.sendto(MAGIC + bytes([0xF1]) + b"OK", ("127.0.0.1", port))


def main():
    own, folder, name, mac_text, version = sys.argv[1:6]
    mac = bytes(int(x, 16) for x in mac_text.split("-"))
    listen = socket.socket(socket.AF_INET, socket.SOCK_RAW, socket.IPPROTO_UDP)
    answer = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    answer.bind((own, 0))
    with open(os.path.join(folder, own + ".ready"), "w"):
        pass
    while True:
        send_unasked_ok(folder, own, answer)
        if not select.select([listen], [], [], 0.1)[0]:
            continue
        packet, _ = listen.recvfrom(65535)
        header = (packet[0] & 0x0F) * 4
        source = socket.inet_ntoa(packet[12:16])
        destination = socket.inet_ntoa(packet[16:20])
        sport, dport = struct.unpack("!HH", packet[header:header + 4])
        data = packet[header + 8:]
        if dport != PORT or (destination != own and destination not in BROADCASTS):
            continue
        if data[:4] != MAGIC:
            continue
        how = mode(folder, own)
        silent = how == "silent"
        if how == "late":
            time.sleep(1.0)
        if len(data) == 4:
            log(folder, "%s probe %s" % (own, destination))
            if not silent:
                answer.sendto(probe_reply(mac, version.encode("latin-1"), name.encode("latin-1")),
                              (source, sport))
        elif data[4] == 0xF0:
            read = read_upgrade(data)
            if read is None:
                log(folder, "%s upgrade short %d" % (own, len(data)))
                continue
            server, fw, ok = read
            log(folder, "%s upgrade %s %s %s %d" % (own, server, fw, "sum-ok" if ok else "sum-bad", len(data)))
            if ok and not silent:
                answer.sendto(MAGIC + bytes([0xF1]) + b"OK", (source, sport))


if __name__ == "__main__":
    main()
