#!/usr/bin/env bash
# Replays the fuzz seeds on the Windows build ($1 under Wine), then, on the first build that the test
# run takes (HX_FUZZ_ARCH, set by tools/run-tests.sh; i686 when run by hand), builds the core natively
# with clang under AddressSanitizer and UndefinedBehaviorSanitizer (tests/term_core/native) and runs
# the libFuzzer target for about a minute with a per-input time-out.
set -eu
"$HX_WINE_RUN" "$1"
[ "${HX_ARCH:-}" = "${HX_FUZZ_ARCH:-i686}" ] || exit 0
src=${HX_SOURCE_DIR:?}
work=$(mktemp -d "${TMPDIR:-/tmp}/termfuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
CXX=clang++ cmake -S "$src/tests/term_core/native" -B "$work/build" >/dev/null
cmake --build "$work/build" -j"${HX_FUZZ_JOBS:-2}" >/dev/null
cp "$work/build/term_fuzz" "$work/term_fuzz"
mkdir -p "$work/corpus"
cp "$src"/tests/term_core/fuzz-seeds/*.bin "$work/corpus/"
cd "$work"
./term_fuzz -max_total_time="${HX_FUZZ_SECONDS:-60}" -timeout=5 -rss_limit_mb=1024 -max_len=8192 \
  -print_final_stats=1 corpus 2>&1 | tail -20
