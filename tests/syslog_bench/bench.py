#!/usr/bin/env python3
"""Sends paced streams and bursts of syslog datagrams over loopback to HollixSysLog (UDP 514) and
to the minimal receive loop, one after the other at each rate, and reports what each one kept.

HollixSysLog files each line under <log>/bench/<run>/LOG_SYS_*.log; the loop writes one line per
datagram into its output file. Every datagram carries its run name and sequence number.

The detection case runs HollixSysLog alone at each offered rate twice, once with no line matching
its pattern and once with one line in --match-every carrying it, while HollixManager runs logged in;
it reports what was filed and the most memory HollixSysLog took in each run."""
import argparse
import glob
import os
import shlex
import socket
import subprocess
import threading
import time

SYSLOG = ("127.0.0.1", 514)


MATCH_WORD = b"benchmatch"


def datagram(run, number, match_every=0):
    text = b"<13>(bench): %s[%s %07d" % (run.encode(), run.encode(), number)
    if match_every and number % match_every == match_every - 1:
        text += b" " + MATCH_WORD
    return text + b"]"


def send_paced(target, run, rate, seconds, match_every=0):
    """Sends rate datagrams a second for seconds, in 1 ms slices; returns the count sent."""
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, 4 * 1024 * 1024)
    total = int(rate * seconds)
    start = time.perf_counter()
    sent = 0
    while sent < total:
        due = min(total, int((time.perf_counter() - start) * rate) + 1)
        while sent < due:
            sock.sendto(datagram(run, sent, match_every), target)
            sent += 1
        time.sleep(0.0005)
    sock.close()
    return sent


def send_burst(target, run, count):
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, 4 * 1024 * 1024)
    for i in range(count):
        sock.sendto(datagram(run, i), target)
    sock.close()
    return count


def count_syslog(log_root, run):
    total = 0
    for path in glob.glob(os.path.join(log_root, "bench", run, "LOG_SYS_*.log")):
        with open(path, "rb") as f:
            total += f.read().count(b"\r\n")
    return total


def filed_bytes(log_root):
    return sum(os.path.getsize(p) for p in glob.glob(os.path.join(log_root, "bench", "*", "LOG_SYS_*.log")))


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


def resident_kib(pid):
    """The process's resident memory in KiB, or 0 when it cannot be read."""
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except (OSError, ValueError):
        pass
    return 0


class PeakMemory:
    """Samples a process's resident memory every 100 ms while it is in use."""

    def __init__(self, pid):
        self.pid, self.peak, self.stop = pid, 0, threading.Event()
        self.thread = threading.Thread(target=self.sample, daemon=True)

    def sample(self):
        while not self.stop.wait(0.1):
            self.peak = max(self.peak, resident_kib(self.pid))

    def __enter__(self):
        self.peak = resident_kib(self.pid)
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.stop.set()
        self.thread.join()


def detection_case(args):
    """HollixSysLog at each offered rate, without and with matching lines."""
    print("detection case: one line in %d matches, %gs a run, HollixManager logged in" % (
        args.match_every, args.match_seconds), flush=True)
    print("%-8s %8s | %-22s | %-22s | %s" % ("rate", "sent", "no match kept (MiB)", "matching kept (MiB)",
                                              "filed with matches"), flush=True)
    for rate in [int(r) for r in args.match_rates.split(",")]:
        row = {}
        for every in (0, args.match_every):
            if args.close_dialogs:
                subprocess.run(shlex.split(args.close_dialogs), stdout=subprocess.DEVNULL, check=False)
            run = "m%d_%d" % (rate, every)
            with PeakMemory(args.syslog_pid) as memory:
                sent = send_paced(SYSLOG, run, rate, args.match_seconds, every)
                # Drained once nothing more is filed anywhere: a run's lines may queue behind the
                # last run's.
                settle(lambda: filed_bytes(args.log_root))
                kept = count_syslog(args.log_root, run)
            row[every] = (sent, kept, memory.peak / 1024.0)
        plain, matching = row[0], row[args.match_every]
        print("%-8d %8d | %10d (%8.1f) | %10d (%8.1f) | %5.1f%%" % (
            rate, plain[0], plain[1], plain[2], matching[1], matching[2],
            100.0 * matching[1] / plain[1] if plain[1] else 0), flush=True)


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
    parser.add_argument("--match-rates", default="200,5000,20000")
    parser.add_argument("--match-every", type=int, default=1000)
    parser.add_argument("--match-seconds", type=float, default=20)
    parser.add_argument("--syslog-pid", type=int, default=0)
    parser.add_argument("--close-dialogs", default="", help="command that closes the detection dialogs")
    parser.add_argument("--only-detection", action="store_true")
    args = parser.parse_args()

    if args.match_rates:
        detection_case(args)
    if args.only_detection:
        return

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
