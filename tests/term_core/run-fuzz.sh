#!/usr/bin/env bash
# Replays the fuzz seeds on the Windows build ($1 under Wine), then, on the i686 run only, builds the
# core natively with clang under AddressSanitizer and UndefinedBehaviorSanitizer and runs the
# libFuzzer target for about a minute with a per-input time-out.
set -eu
"$HX_WINE_RUN" "$1"
[ "${HX_ARCH:-}" = i686 ] || exit 0
src=${HX_SOURCE_DIR:?}
work=$(mktemp -d "${TMPDIR:-/tmp}/termfuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
core="$src/manager/telnet"
term="$core/term"
clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$src" -o "$work/term_fuzz" \
  "$src/tests/term_core/TermFuzzMain.cpp" "$src/tests/term_core/TermFuzzTarget.cpp" \
  "$src/tests/term_core/NativeMemAlloc.cpp" \
  "$core/TelnetTerminalScreen.cpp" "$core/TelnetTerminalInterp.cpp" "$core/TelnetTerminalSelect.cpp" \
  "$term/TermCodePage.cpp" "$term/TermCodePageData.cpp" "$term/TermSystemCodePages.cpp" \
  "$term/TermCharTables.cpp" "$term/LineDiscipline.cpp" "$term/SessionLog.cpp" "$term/Filename.cpp" \
  "$term/Tree234.cpp" "$term/ByteChain.cpp" "$term/TermString.cpp"
mkdir -p "$work/corpus"
cp "$src"/tests/term_core/fuzz-seeds/*.bin "$work/corpus/"
cd "$work"
./term_fuzz -max_total_time="${HX_FUZZ_SECONDS:-60}" -timeout=5 -rss_limit_mb=1024 -max_len=8192 \
  -print_final_stats=1 corpus 2>&1 | tail -20
