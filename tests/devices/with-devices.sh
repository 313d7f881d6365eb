#!/usr/bin/env bash
# Runs a device test program under Wine in a network namespace of its own with only loopback up,
# beside three device stand-ins on 127.0.0.2, .3 and .4: probes and broadcasts never leave the
# namespace, and the program may bind UDP 2002. Every stand-in is ended by its process id.
#   with-devices.sh test.exe        (HX_WINE_RUN in the environment)
set -u
if [ -z "${HX_IN_NETNS:-}" ]; then
  # Root makes the namespace directly; anyone else through a user namespace of their own.
  if [ "$(id -u)" = 0 ]; then ns=-n; else ns=-rn; fi
  exec unshare $ns env HX_IN_NETNS=1 bash "$0" "$@"
fi
ip link set lo up || exit 1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/hxdev.XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

python3 "$here/device_standin.py" 127.0.0.2 "$work" HX-Two 00-0a-1b-2c-3d-02 V2.0.2 2>>"$work/standin.err" &
pids+=($!)
python3 "$here/device_standin.py" 127.0.0.3 "$work" "(none)" 00-0a-1b-2c-3d-03 V2.0.3 2>>"$work/standin.err" &
pids+=($!)
python3 "$here/device_standin.py" 127.0.0.4 "$work" HX-Four 00-0a-1b-2c-3d-04 V2.0.4 2>>"$work/standin.err" &
pids+=($!)
for n in 2 3 4; do
  for _ in $(seq 100); do
    [ -f "$work/127.0.0.$n.ready" ] && break
    sleep 0.1
  done
  [ -f "$work/127.0.0.$n.ready" ] || { echo "with-devices: stand-in 127.0.0.$n did not start" >&2; cat "$work/standin.err" >&2; exit 1; }
done
HX_DEVICE_DIR=$work HM_TEST_BROADCAST_ADDR=127.255.255.255 "$HX_WINE_RUN" "$@"
rc=$?
[ -s "$work/standin.err" ] && cat "$work/standin.err" >&2
exit $rc
