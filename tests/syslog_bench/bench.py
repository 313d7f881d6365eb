#!/usr/bin/env python3
"""Sends paced streams and bursts of syslog datagrams over loopback to HollixSysLog (UDP 514) and
to the minimal receive loop, one after the other at each rate, and reports what each one kept.

HollixSysLog files each line under <log>/bench/<run>/LOG_SYS_*.log; the loop writes one line per
datagram into its output file. Every datagram carries its run name and sequence number."""
import argparse
import glob
import os
import socket
import time

SYSLOG = ("127.0.0.1", 514)


def send_paced(target, run, rate, seconds):
    """Sends rate datagrams a second for seconds, in 1 ms slices; returns the count sent."""
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, 4 * 1024 * 1024)
    total = int(rate * seconds)
    start = time.perf_counter()
    sent = 0
    while sent < total:
        due = min(total, int((time.perf_counter() - start) * rate) + 1)
        while sent < due:
            sock.sendto(b"<13>(bench): %s[%s %07d]" % (run.encode(), run.encode(), sent), target)
            sent += 1
        time.sleep(0.0005)
    sock.close()
    return sent


def send_burst(target, run, count):
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, 4 * 1024 * 1024)
    for i in range(count):
        sock.sendto(b"<13>(bench): %s[%s %07d]" % (run.encode(), run.encode(), i), target)
    sock.close()
    return count


def count_syslog(log_root, run):
    total = 0
    for path in glob.glob(os.path.join(log_root, "bench", run, "LOG_SYS_*.log")):
        with open(path, "rb") as f:
            total += f.read().count(b"\r\n")
    return total


def count_loop(path, run):
    if not os.path.exists(path):
        return 0
    key = b"[" + run.encode() + b" "
    with open(path, "rb") as f:
        return sum(1 for line in f if key in line)


def settle(counter, limit=120):
    """Waits until the count stops growing for three seconds (the analysis thread drains later)."""
    last, still, waited = -1, 0, 0
    while still < 3 and waited < limit:
        time.sleep(1)
        waited += 1
        now = counter()
        still = still + 1 if now == last else 0
        last = now
    return last


def measure(args, kind, run, sender):
    target = SYSLOG if kind == "syslog" else ("127.0.0.1", args.loop_port)
    sent = sender(target, run)
    if kind == "syslog":
        kept = settle(lambda: count_syslog(args.log_root, run))
    else:
        kept = settle(lambda: count_loop(args.loop_out, run))
    return sent, kept


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--log-root", required=True)
    parser.add_argument("--loop-out", required=True)
    parser.add_argument("--loop-port", type=int, default=5514)
    parser.add_argument("--rates", default="2000,4000,5000,6000,8000,10000,12000,15000")
    parser.add_argument("--seconds", type=float, default=10)
    parser.add_argument("--long-rate", type=int, default=5000)
    parser.add_argument("--long-seconds", type=float, default=60)
    parser.add_argument("--burst", type=int, default=20000)
    args = parser.parse_args()

    free = {"syslog": 0, "loop": 0}
    print("%-8s %8s | %-28s | %-28s" % ("rate", "sent", "HollixSysLog kept (lost)", "minimal loop kept (lost)"))
    for rate in [int(r) for r in args.rates.split(",")]:
        row = {}
        for kind in ("syslog", "loop"):
            run = "%s%d" % (kind[0], rate)
            sent, kept = measure(args, kind, run, lambda t, r: send_paced(t, r, rate, args.seconds))
            row[kind] = (sent, kept)
            if kept == sent:
                free[kind] = max(free[kind], rate)
        print("%-8d %8d | %14d (%9d) | %14d (%9d)" % (rate, row["syslog"][0], row["syslog"][1],
              row["syslog"][0] - row["syslog"][1], row["loop"][1], row["loop"][0] - row["loop"][1]), flush=True)

    print("loss-free rate: HollixSysLog %d msg/s, minimal loop %d msg/s (%.0f%%)" % (
        free["syslog"], free["loop"], 100.0 * free["syslog"] / free["loop"] if free["loop"] else 0), flush=True)

    for kind in ("syslog", "loop"):
        run = "%slong" % kind[0]
        sent, kept = measure(args, kind, run, lambda t, r: send_paced(t, r, args.long_rate, args.long_seconds))
        print("%s at %d msg/s for %gs: sent %d, kept %d, lost %d" % (
            kind, args.long_rate, args.long_seconds, sent, kept, sent - kept), flush=True)

    for kind in ("syslog", "loop"):
        run = "%sburst" % kind[0]
        start = time.perf_counter()
        sent, kept = measure(args, kind, run, lambda t, r: send_burst(t, r, args.burst))
        print("%s burst of %d: kept %d, lost %d" % (kind, sent, kept, sent - kept), flush=True)

    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as sock:
        sock.sendto(b"END", ("127.0.0.1", args.loop_port))


if __name__ == "__main__":
    main()
