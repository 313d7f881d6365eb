#!/usr/bin/env bash
# Runs every test of both builds: the i686 build whole (windows on an Xvfb display of its own),
# the x86_64 build without its window tests. Ends every process it started; non-zero on a failure.
set -u
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$build" && pwd)
source "$here/xvfb.sh"

export HX_WINE_TEMPLATE=${HX_WINE_TEMPLATE:-$(cd "$here/.." && pwd)/build/wine-template}
"$here/wine-template.sh" "$HX_WINE_TEMPLATE" || exit 1
hx_start_xvfb || exit 1
trap 'hx_stop_xvfb' EXIT
echo "Tests on display $DISPLAY"

jobs=${HX_TEST_JOBS:-$(nproc)}
rc=0
echo "== i686: every test"
(cd "$build/i686" && ctest --output-on-failure -j"$jobs" ${HX_CTEST_ARGS:-}) || rc=1
echo "== x86_64: tests without windows"
(cd "$build/x86_64" && ctest --output-on-failure -j"$jobs" -LE gui ${HX_CTEST_ARGS:-}) || rc=1
exit $rc
