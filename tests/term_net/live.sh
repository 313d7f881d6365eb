#!/usr/bin/env bash
# Runs the live networking test: a real telnetd behind socat, dante, microsocks and tinyproxy, all
# on 127.0.0.1, unpacked from their Debian packages (no service is installed or started), then the
# Windows test against them; every peer is ended by its process id.
#   live.sh test.exe        (HX_WINE_RUN in the environment)
#   HX_PEERS_ONLY=1 live.sh test.exe   only unpacks the peers
set -u
exe=$1
# The peers are run from the cache, so it lives under the build folder, owned by whoever runs the
# tests and writable by nobody else.
cache=${HX_PEER_CACHE:-$(dirname "${HX_BIN_DIR:?}")/net-peers}
root=$cache/root
pkgs="inetutils-telnetd dante-server microsocks tinyproxy-bin"
mkdir -p "$cache" && chmod 700 "$cache" || exit 1
# Several runs may start at once: one unpacks, the others wait for it.
exec 9>"$cache/.lock"
flock 9
if [ ! -x "$root/usr/sbin/telnetd" ] || [ ! -x "$root/usr/sbin/danted" ] ||
   [ ! -x "$root/usr/bin/microsocks" ] || [ ! -x "$root/usr/bin/tinyproxy" ]; then
  (cd "$cache" && apt-get download $pkgs) >/dev/null 2>&1 || { echo "live.sh: cannot download $pkgs" >&2; exit 1; }
  for deb in "$cache"/*.deb; do dpkg-deb -x "$deb" "$root" || exit 1; done
fi
flock -u 9
# A caller that enters a network namespace first has the peers unpacked while it can still download.
[ "${HX_PEERS_ONLY:-0}" = 1 ] && exit 0

work=$(mktemp -d "${TMPDIR:-/tmp}/hxnet.XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'
}
telnet_port=$(free_port); dante_port=$(free_port); micro_port=$(free_port); tiny_port=$(free_port)

socat "TCP-LISTEN:$telnet_port,bind=127.0.0.1,reuseaddr,fork" \
      "EXEC:'$root/usr/sbin/telnetd -E /bin/sh',nofork" 2>"$work/socat.log" &
pids+=($!)

cat >"$work/danted.conf" <<CONF
logoutput: $work/danted.log
internal: 127.0.0.1 port = $dante_port
external: 127.0.0.1
clientmethod: none
socksmethod: none
user.privileged: root
user.unprivileged: nobody
client pass { from: 127.0.0.0/8 to: 0.0.0.0/0 }
socks pass { from: 127.0.0.0/8 to: 127.0.0.0/8 command: connect }
CONF
"$root/usr/sbin/danted" -f "$work/danted.conf" 2>>"$work/danted.log" &
pids+=($!)

"$root/usr/bin/microsocks" -i 127.0.0.1 -p "$micro_port" -u hxuser -P hxpass >"$work/microsocks.log" 2>&1 &
pids+=($!)

cat >"$work/tinyproxy.conf" <<CONF
Port $tiny_port
Listen 127.0.0.1
Timeout 60
Allow 127.0.0.1
BasicAuth hxuser hxpass
ConnectPort $telnet_port
MaxClients 20
LogLevel Info
User nobody
Group nogroup
CONF
"$root/usr/bin/tinyproxy" -d -c "$work/tinyproxy.conf" >"$work/tinyproxy.log" 2>&1 &
pids+=($!)

for port in $telnet_port $dante_port $micro_port $tiny_port; do
  for _ in $(seq 50); do
    ss -Hltn "sport = :$port" | grep -q "127.0.0.1:$port" && break
    sleep 0.1
  done
done
# Nothing of ours may listen beyond loopback.
if ss -Hltnp | grep -E ":($telnet_port|$dante_port|$micro_port|$tiny_port)\b" | grep -v '127.0.0.1:'; then
  echo "live.sh: a peer listens beyond 127.0.0.1" >&2; exit 1
fi

export HX_TELNET_PORT=$telnet_port HX_DANTE_PORT=$dante_port HX_MICROSOCKS_PORT=$micro_port \
       HX_TINYPROXY_PORT=$tiny_port HX_PROXY_USER=hxuser HX_PROXY_PASS=hxpass
"$HX_WINE_RUN" "$exe"
rc=$?
[ $rc -eq 0 ] || tail -n 20 "$work"/*.log >&2
exit $rc
