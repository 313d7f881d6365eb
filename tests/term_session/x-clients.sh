#!/usr/bin/env bash
# Runs a test program while other X clients keep connecting to its display (x_clients.py), which
# record each of their looks in the file named by HX_X_CLIENT_LOOKS (a Linux path).
#   x-clients.sh test.exe        (HX_WINE_RUN and DISPLAY in the environment)
set -u
exe=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/hxxcl.XXXXXX")
export HX_X_CLIENT_LOOKS=$work/looks
: >"$HX_X_CLIENT_LOOKS"
python3 "$here/x_clients.py" "$HX_X_CLIENT_LOOKS" --seconds 900 &
clients=$!
"$HX_WINE_RUN" "$exe"
rc=$?
kill "$clients" 2>/dev/null
wait "$clients" 2>/dev/null
rm -rf "$work"
exit $rc
