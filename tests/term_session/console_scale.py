#!/usr/bin/env python3
"""Many sessions at line rate: feeders on loopback, the real main frame's Connect All (the program
bench_console_scale.exe under Wine), and what it costs. Not a test: run it by hand,

    python3 tests/term_session/console_scale.py build/x86_64 [N ...] [--seconds S] [--nagle] [--key-ms K]

For each N (default 1 16 32 64) it starts N feeders, each sending console text at 115,200 bytes a
second (a serial line at 921600 baud), runs the program, and prints one row: sessions open, cores
(the program and its wineserver), the worst unread backlog (bytes the feeders owe plus bytes waiting
in the session's socket), the share of the offered bytes the sessions read, the echo of a typed key
(median and p95, drawn; how many keys went in while the session lacked the focus), whether the main
window and every session window kept answering, and how long Close All took. The first feeder keeps
row 1 for the echo marker and scrolls rows 2-24. With --nagle the feeders leave Nagle's algorithm on.
With --key-ms a key is typed that often (default 250; 0 types none, for the cost of output alone).
"""
import os
import random
import select
import socket
import subprocess
import sys
import time

RATE = 115200            # bytes a second, each feeder
TICK = 0.01
NAGLE = False
KEY_MS = 250
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))

WORDS = ("kernel: eth0: link up, 1000Mbps full duplex; sshd[2211]: Accepted password for admin from "
         "10.1.2.3 port 52110; CRON[991]: (root) CMD (run-parts /etc/cron.hourly); systemd[1]: Started "
         "Session 42 of user admin; interface GigabitEthernet0/1 changed state to up; %LINEPROTO-5-UPDOWN "
         "Line protocol on Interface Vlan10 changed state to down; OK; FAILED; warning; 0x7f3a2c").split()


class TextSource:
    """Console text: log lines of 40-110 characters, now and then in colour, made once and sent
    round and round (making them as they go would hold the feeders below line rate)."""

    def __init__(self, seed):
        rand = random.Random(seed)
        lines = []
        for count in range(1, 8000):
            length = rand.randint(40, 110)
            text = "%06d 12:%02d:%02d " % (count, count // 60 % 60, count % 60)
            while len(text) < length:
                text += rand.choice(WORDS) + " "
            text = text[:length]
            if count % 7 == 0:
                text = "\033[1;31m" + text[:20] + "\033[0m" + text[20:]
            elif count % 5 == 0:
                text = "\033[32m" + text + "\033[0m"
            lines.append(text + "\r\n")
        self.text = "".join(lines).encode("ascii")
        self.at = 0

    def take(self, n):
        out = self.text[self.at:self.at + n]
        self.at = (self.at + len(out)) % len(self.text)
        return out

    def give_back(self, n):
        self.at = (self.at - n) % len(self.text)


class Feeder:
    def __init__(self, port, first):
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.listener.bind(("127.0.0.1", port))
        self.listener.listen(4)
        self.listener.setblocking(False)
        self.port = port
        self.first = first
        self.conn = None
        self.text = TextSource(port)
        self.owed = 0.0
        self.sent = 0
        self.offered = 0.0
        self.pending = b""     # echo markers go out before the next text
        self.iac = 0

    def accept(self):
        try:
            conn, _ = self.listener.accept()
        except BlockingIOError:
            return
        conn.setblocking(False)
        # A console server forwards what comes off its serial line as it comes and answers a key at
        # once. With Nagle's algorithm a short piece such as an echo waits in the host for the
        # acknowledgement of the piece before it, which the receiving system may delay by 40 ms
        # (200 ms on Windows).
        if not NAGLE:
            conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self.conn = conn
        # The host echoes and goes character at a time, so a typed key is sent at once.
        self.pending = b"\xff\xfb\x01\xff\xfb\x03"
        if self.first:
            self.pending += b"\033[2J\033[2;24r\033[24;1H"

    def read(self):
        try:
            data = self.conn.recv(4096)
        except (BlockingIOError, ConnectionError):
            return
        for b in data:
            # Telnet commands: IAC, option commands with their option, subnegotiations to IAC SE.
            state = self.iac
            if state == 1:
                self.iac = 2 if 251 <= b <= 254 else 3 if b == 250 else 0
                continue
            if state == 2:
                self.iac = 0
                continue
            if state in (3, 4):
                self.iac = 4 if b == 0xFF else (0 if state == 4 and b == 0xF0 else 3)
                continue
            if b == 0xFF:
                self.iac = 1
                continue
            if not self.first:
                continue
            if b == ord("a"):
                # Reverse video of the plain colours, whatever colour the text had reached.
                self.pending += b"\0337\033[1;70H\033[0;7m   \033[0m\0338"
            elif b == ord("b"):
                self.pending += b"\0337\033[1;70H\033[0m   \0338"

    def tick(self, dt, feeding):
        if not self.conn:
            return
        if feeding:
            self.owed += RATE * dt
            self.offered += RATE * dt
        try:
            if self.pending:
                n = self.conn.send(self.pending)
                self.pending = self.pending[n:]
            if self.pending:
                return
            want = int(self.owed)
            while want > 0:
                chunk = self.text.take(min(want, 16384))
                n = self.conn.send(chunk)
                self.sent += n
                self.owed -= n
                want -= n
                if n < len(chunk):
                    self.text.give_back(len(chunk) - n)
                    break
        except (BlockingIOError, InterruptedError):
            pass
        except ConnectionError:
            self.conn = None


def receive_queues(ports):
    """Bytes waiting in the program's sockets, by the feeder port they come from."""
    queues = {}
    for name in ("/proc/net/tcp", "/proc/net/tcp6"):
        try:
            with open(name) as f:
                next(f)
                for line in f:
                    parts = line.split()
                    remote_port = int(parts[2].split(":")[1], 16)
                    if remote_port in ports and parts[3] == "01":
                        queues[remote_port] = int(parts[4].split(":")[1], 16)
        except OSError:
            pass
    return queues


def cpu_ticks(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])
    except OSError:
        return 0


def environ_of(pid):
    try:
        with open("/proc/%d/environ" % pid, "rb") as f:
            return dict(e.split(b"=", 1) for e in f.read().split(b"\0") if b"=" in e)
    except OSError:
        return {}


def cmdline_of(pid):
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            return f.read()
    except OSError:
        return b""


def find_processes():
    """The program's process and the wineserver of its prefix."""
    program, prefix = None, None
    pids = [int(p) for p in os.listdir("/proc") if p.isdigit()]
    for pid in pids:
        if b"bench_console_scale.exe" in cmdline_of(pid):
            env = environ_of(pid)
            if b"HX_PREFIX" in env:
                program, prefix = pid, env.get(b"WINEPREFIX")
    servers = []
    for pid in pids:
        if b"wineserver" in cmdline_of(pid).split(b"\0")[0] and environ_of(pid).get(b"WINEPREFIX") == prefix:
            servers.append(pid)
    return program, servers, prefix


def run(build, n, seconds):
    base = random.randint(20000, 50000)
    feeders = [Feeder(base + i, i == 0) for i in range(n)]
    ports = {f.port for f in feeders}
    env = dict(os.environ, HX_BIN_DIR=os.path.join(build, "bin"))
    program = subprocess.Popen([os.path.join(ROOT, "tools/wine-run.sh"),
                                os.path.join(build, "bench/bench_console_scale.exe"),
                                str(n), str(base), str(seconds), str(KEY_MS)],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, cwd=ROOT,
                               start_new_session=True)
    os.set_blocking(program.stdout.fileno(), False)
    out = b""
    state = "open"
    worst = 0
    ticks0 = {}
    tick_hz = os.sysconf("SC_CLK_TCK")
    cores = None
    measured_at = None
    opened_line = ""
    result = ""
    prefix = None
    deadline = time.time() + 240 + seconds
    last = time.time()
    sample_at = 0
    while time.time() < deadline:
        socks = [f.listener for f in feeders if not f.conn] + [f.conn for f in feeders if f.conn]
        readable, _, _ = select.select(socks + [program.stdout], [], [], TICK)
        for f in feeders:
            if not f.conn and f.listener in readable:
                f.accept()
            elif f.conn and f.conn in readable:
                f.read()
        now = time.time()
        for f in feeders:
            f.tick(now - last, state in ("open", "measure"))
        last = now
        if program.stdout in readable:
            chunk = program.stdout.read() or b""
            out += chunk
            if not chunk and program.poll() is not None:
                break
        text = out.decode("ascii", "replace")
        if state == "open" and "MEASURE START" in text:
            state = "measure"
            pid, servers, prefix = find_processes()
            ticks0 = {p: cpu_ticks(p) for p in ([pid] if pid else []) + servers}
            measured_at = now
            opened_line = [l for l in text.splitlines() if l.startswith("OPEN")][0]
        if state == "measure" and now >= sample_at:
            sample_at = now + 0.5
            queues = receive_queues(ports)
            for f in feeders:
                worst = max(worst, int(f.owed) + queues.get(f.port, 0))
        if state == "measure" and "MEASURE END" in text:
            used = sum(cpu_ticks(p) - t for p, t in ticks0.items()) / tick_hz
            cores = used / max(now - measured_at, 1e-3)
            state = "close"
            queues = receive_queues(ports)
            read = sum(f.sent - queues.get(f.port, 0) for f in feeders)
            offered = sum(f.offered for f in feeders)
            consumed = 100.0 * read / offered if offered else 0
        if "RESULT" in text:
            result = [l for l in text.splitlines() if l.startswith("RESULT")][0]
            if program.poll() is not None:
                break
    froze = not result
    if program.poll() is None:
        if prefix:
            subprocess.run(["wineserver", "-k"], env=dict(os.environ, WINEPREFIX=prefix.decode()))
        try:
            os.killpg(program.pid, 9)
        except OSError:
            pass
        program.wait()
    for f in feeders:
        if f.conn:
            f.conn.close()
        f.listener.close()
    fields = dict(kv.split("=") for kv in result.split()[1:]) if result else {}
    print("N=%-3d %-28s cores=%-5s worst_backlog=%-9s consumed=%-6s echo_med=%-6s echo_p95=%-6s lost=%-3s "
          "unfocused=%-3s main_stalls=%-3s session_stalls=%-3s close_all_ms=%-6s left=%s%s" % (
              n, opened_line, "%.2f" % cores if cores is not None else "-", worst,
              "%.1f%%" % consumed if cores is not None else "-",
              fields.get("echo_median", "-"), fields.get("echo_p95", "-"), fields.get("echo_lost", "-"),
              fields.get("unfocused", "-"),
              fields.get("main_stalls", "-"), fields.get("session_stalls", "-"), fields.get("close_all_ms", "-"),
              fields.get("left", "-"), "  FROZE (no result within the bound)" if froze else ""))
    sys.stdout.flush()


def main():
    global NAGLE, KEY_MS
    args = sys.argv[1:]
    if "--nagle" in args:
        NAGLE = True
        args.remove("--nagle")
    if "--key-ms" in args:
        i = args.index("--key-ms")
        KEY_MS = int(args[i + 1])
        del args[i:i + 2]
    seconds = 20
    if "--seconds" in args:
        i = args.index("--seconds")
        seconds = float(args[i + 1])
        del args[i:i + 2]
    build = os.path.abspath(args[0]) if args else os.path.join(ROOT, "build/x86_64")
    counts = [int(a) for a in args[1:]] or [1, 16, 32, 64]
    with open("/proc/loadavg") as f:
        print("load average at start: %s" % " ".join(f.read().split()[:3]))
    for n in counts:
        run(build, n, seconds)


if __name__ == "__main__":
    main()
