#!/usr/bin/env bash
# The syslog benchmark: HollixSysLog and the minimal receive loop under the same Wine, fed over
# loopback inside a network namespace of their own.
#   tests/syslog_bench/run-bench.sh [BUILD_DIR] [bench.py options...]
# It runs the i686 programs where this machine runs 32-bit programs, else the x86_64 ones.
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build}; shift || true
build=$(cd "$build" && pwd)
source "$root/tools/wine-env.sh" || exit 2
arch=${HX_WINE_TARGETS%% *}
bin=$build/$arch/bin
bench=$build/$arch/bench
[ -f "$bin/HollixSysLog.exe" ] && [ -f "$bin/HollixManager.exe" ] && [ -f "$bench/MinimalReceiveLoop.exe" ] &&
  [ -f "$bench/BenchDriver.exe" ] || {
  echo "build the programs, MinimalReceiveLoop and BenchDriver first (make build BUILD=$build)" >&2; exit 2; }

if [ -z "${HX_BENCH_IN_NS:-}" ]; then
  # A namespace of our own: port 514 is free, and nothing leaves the machine.
  # Root makes the namespace directly; anyone else through a user namespace of their own.
  if [ "$(id -u)" = 0 ]; then ns=-n; else ns=-rn; fi
  exec unshare $ns env HX_BENCH_IN_NS=1 bash "$0" "$build" "$@"
fi
ip link set lo up

source "$root/tools/xvfb.sh"
tmpl=${HX_WINE_TEMPLATE:-$root/build/wine-template-$HX_WINE_MODE}
"$root/tools/wine-template.sh" "$tmpl" || exit 1
prefix=$(mktemp -d "${TMPDIR:-/tmp}/hxbench.XXXXXX")
cleanup() {
  WINEPREFIX=$prefix "$HX_WINESERVER" -k 2>/dev/null
  hx_stop_xvfb
  rm -rf "$prefix"
}
trap cleanup EXIT
for entry in "$tmpl"/* "$tmpl"/.update-timestamp; do
  case "$(basename "$entry")" in drive_c|wineserver) ;; *) cp -a "$entry" "$prefix/" ;; esac
done
mkdir -p "$prefix/drive_c"
for entry in "$tmpl"/drive_c/*; do
  if [ "$(basename "$entry")" = windows ]; then cp -al "$entry" "$prefix/drive_c/"; else cp -a "$entry" "$prefix/drive_c/"; fi
done
prog=$prefix/drive_c/prog
mkdir -p "$prog"
cp "$bin/HollixSysLog.exe" "$bin/HollixManager.exe" "$bench/MinimalReceiveLoop.exe" "$bench/BenchDriver.exe" "$prog/"
hx_start_xvfb || exit 1
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LANG=ko_KR.UTF-8 LC_ALL=ko_KR.UTF-8

# One at a time: two Wine programs started at once in a fresh prefix race for its server.
listening() { ss -Hlun 2>/dev/null | grep -q ":$1 "; }
start() { # port program args...
  local port=$1; shift
  "$HX_WINE" "$@" &
  for i in $(seq 1 60); do listening "$port" && return 0; sleep 1; done
  echo "$1 did not bind UDP $port" >&2
  return 1
}
cd "$prog"
# HollixManager runs logged in beside the receiver, as on a station; its first start writes the
# shared settings, so the detection pattern is set after it.
"$HX_WINE" ./HollixManager.exe &
"$HX_WINE" ./BenchDriver.exe login || { echo "HollixManager did not log in" >&2; exit 1; }
"$HX_WINE" reg add 'HKCU\SOFTWARE\PARVANE\HollixSysLog' /v SyslogPattern /d 'benchmatch;' /f >/dev/null || exit 1
start 514 ./HollixSysLog.exe || exit 1
syslog_pid=$!
start 5514 ./MinimalReceiveLoop.exe 5514 'C:\prog\loop.txt' || exit 1
python3 "$here/bench.py" --log-root "$prog/log" --loop-out "$prog/loop.txt" --syslog-pid "$syslog_pid" \
  --close-dialogs "$HX_WINE ./BenchDriver.exe close-detections" "$@"
