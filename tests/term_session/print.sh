#!/usr/bin/env bash
# Runs the printing test with the file that Wine's spooler writes LPT1: to, then compares that file
# with the bytes the host sent for printing once the program (and with it the spooler) has ended.
#   print.sh test.exe        (HX_WINE_RUN in the environment)
set -u
exe=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/hxprint.XXXXXX")
trap 'rm -rf "$work"' EXIT
export HX_SPOOL_FILE=$work/lpt1.out
"$HX_WINE_RUN" "$exe"
rc=$?
[ $rc -eq 0 ] || exit $rc
# Every byte but ESC, then a line: what the test's host sends between ESC [5i and ESC [4i.
python3 -c 'import sys; sys.stdout.buffer.write(bytes(b for b in range(256) if b != 27) + b"tail of the job\r\n")' \
  > "$work/expected"
if ! cmp "$work/expected" "$HX_SPOOL_FILE"; then
  echo "print.sh: the spooled file is not the host's printer output byte for byte" >&2
  exit 1
fi
echo "print.sh: the spooled file holds the host's printer output byte for byte"
