#!/usr/bin/env bash
# vttest on a real pty (Linux side) against the terminal core under Wine ($1).
set -eu
command -v vttest >/dev/null || { echo "vttest is not installed (tools/packages.txt)" >&2; exit 1; }
exec python3 "$(dirname "$0")/vttest_driver.py" "$1"
