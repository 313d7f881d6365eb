#!/usr/bin/env bash
# Runs every test of each build that this machine can run (tools/wine-env.sh decides): where the
# 32-bit Wine loader runs, the i686 build whole and then the x86_64 build whole; elsewhere the x86_64
# build whole. Each test program runs on an Xvfb display of its own (tools/own-display.sh, as the
# tests are declared), so programs side by side never meet on one. Ends every process it started;
# non-zero on a failure, or when no build could run.
set -u
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$build" && pwd)
source "$here/wine-env.sh" || { echo "No build can run here: no test ran" >&2; exit 1; }
echo "Wine: $HX_WINE_WHY; builds to test: $HX_WINE_TARGETS"
# A full disk makes Wine fail in ways that say nothing of the cause: say it first.
for place in "$build" "${TMPDIR:-/tmp}"; do
  free_kb=$(df -Pk "$place" 2>/dev/null | awk 'NR==2 {print $4}')
  [ -n "$free_kb" ] && [ "$free_kb" -lt 4000000 ] &&
    echo "Warning: only $((free_kb / 1024)) MB free under $place: Wine and the tests may fail for want of space" >&2
done

export HX_WINE_TEMPLATE=${HX_WINE_TEMPLATE:-$(cd "$here/.." && pwd)/build/wine-template-$HX_WINE_MODE}
"$here/wine-template.sh" "$HX_WINE_TEMPLATE" || exit 1

# The native fuzz run (which needs no Wine) goes with the first build tested.
export HX_FUZZ_ARCH=${HX_WINE_TARGETS%% *}
jobs=${HX_TEST_JOBS:-$(nproc)}
rc=0
ran=()
for arch in $HX_WINE_TARGETS; do
  if [ ! -f "$build/$arch/CTestTestfile.cmake" ]; then
    echo "== $arch: not built (make build), skipped"
    rc=1
    continue
  fi
  echo "== $arch: every test"
  (cd "$build/$arch" && ctest --output-on-failure -j"$jobs" ${HX_CTEST_ARGS:-}) || rc=1
  ran+=("$arch")
done
[ "$HX_WINE_MODE" = 64 ] && echo "== i686: skipped: $HX_WINE_WHY"
if [ ${#ran[@]} -eq 0 ]; then
  echo "No build could run here: no test ran" >&2
  exit 1
fi
echo "== Tested: ${ran[*]}"
exit $rc
