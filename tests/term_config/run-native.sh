#!/usr/bin/env bash
# Runs the control-box tests under Wine, then (once, with the i686 build) the same tests built
# natively with the host compiler: the engine touches no window and builds anywhere.
#   run-native.sh test.exe        (HX_WINE_RUN, HX_SOURCE_DIR, HX_ARCH in the environment)
set -u
exe=$1
"$HX_WINE_RUN" "$exe" || exit 1
[ "${HX_ARCH:-}" = i686 ] || exit 0
src=${HX_SOURCE_DIR:?}
gtest=/usr/src/googletest/googletest
work=$(mktemp -d "${TMPDIR:-/tmp}/hxcfg.XXXXXX")
trap 'rm -rf "$work"' EXIT
g++ -std=c++17 -Wall -Wextra -O1 -I"$src" -I"$gtest/include" -I"$gtest" \
    "$src/manager/telnet/config/ControlBox.cpp" "$src/tests/term_config/ControlBoxTest.cpp" \
    "$gtest/src/gtest-all.cc" "$gtest/src/gtest_main.cc" -lpthread -o "$work/controlbox" || exit 1
"$work/controlbox"
