#!/usr/bin/env bash
# Runs a test program with live.sh's real peers inside a network namespace of its own, so that the
# programs may bind UDP 514 without meeting anything else of the machine and every session stays
# on loopback. The peers are unpacked first, while their packages can still be downloaded.
#   tests/programs/live-in-netns.sh test.exe        (HX_WINE_RUN in the environment)
set -u
live=$(dirname "$0")/../term_net/live.sh
if [ -z "${HX_IN_NETNS:-}" ]; then
  HX_PEERS_ONLY=1 bash "$live" "$@" || exit 1
  # Root makes the namespace directly; anyone else through a user namespace of their own.
  if [ "$(id -u)" = 0 ]; then ns=-n; else ns=-rn; fi
  exec unshare $ns env HX_IN_NETNS=1 bash "$0" "$@"
fi
ip link set lo up || exit 1
exec bash "$live" "$@"
