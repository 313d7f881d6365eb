#!/usr/bin/env bash
# Runs a command on an Xvfb display of its own and ends the display with it; the exit code is the
# command's. Every test program runs this way (cmake/Hollix.cmake), so that its windows, focus and
# clipboard never meet another program's on the X server, and no other program's client takes up
# the display slots its own threads leave.
#   tools/own-display.sh command [args...]
set -u
source "$(cd "$(dirname "$0")" && pwd)/xvfb.sh"
hx_start_xvfb || exit 2
"$@"
rc=$?
hx_stop_xvfb
exit $rc
