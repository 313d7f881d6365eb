#!/usr/bin/env bash
# Runs a test program under Wine inside a network namespace of its own: it may bind UDP 514 without
# meeting another test or program of the machine, and nothing it sends leaves the machine.
#   tests/syslog/in-netns.sh test.exe
set -u
if [ -z "${HX_IN_NETNS:-}" ]; then
  # Root makes the namespace directly; anyone else through a user namespace of their own.
  if [ "$(id -u)" = 0 ]; then ns=-n; else ns=-rn; fi
  exec unshare $ns env HX_IN_NETNS=1 bash "$0" "$@"
fi
ip link set lo up || exit 1
exec "$HX_WINE_RUN" "$@"
