#!/usr/bin/env python3
"""Sends one UDP datagram to 127.0.0.1:514 per argument; each argument is "x" + the datagram's bytes
in hex (the "x" keeps an empty datagram an argument)."""
import socket
import sys

with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as sock:
    for arg in sys.argv[1:]:
        sock.sendto(bytes.fromhex(arg[1:]), ("127.0.0.1", 514))
