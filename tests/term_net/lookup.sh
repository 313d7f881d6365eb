#!/usr/bin/env bash
# Runs the name-lookup test in a network namespace of its own, so that no lookup leaves the machine.
#   lookup.sh test.exe        (HX_WINE_RUN in the environment)
set -u
if [ "$(id -u)" = 0 ]; then
  exec unshare -n "$HX_WINE_RUN" "$1"
fi
exec unshare -rn "$HX_WINE_RUN" "$1"
