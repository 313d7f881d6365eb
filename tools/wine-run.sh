#!/usr/bin/env bash
# Runs one Windows program under Wine in a fresh prefix and a fresh program folder (C:\prog, which
# also holds the shipped programs), then ends the prefix's wineserver so that nothing it started
# outlives the run. The exit code is the program's.
#   tools/wine-run.sh program.exe [args...]
# The loader is the one tools/wine-env.sh chooses for this machine.
# Environment: HX_WINE_TEMPLATE (prepared prefix, copied), HX_BIN_DIR (shipped programs),
# HX_KEEP_PREFIX=1 keeps the prefix for a look afterwards.
set -u
exe=$1; shift
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine-env.sh" || exit 2
tmpl=${HX_WINE_TEMPLATE:-$here/../build/wine-template-$HX_WINE_MODE}
"$here/wine-template.sh" "$tmpl" >&2 || { echo "wine-run: no prepared prefix at $tmpl" >&2; exit 2; }
prefix=$(mktemp -d "${TMPDIR:-/tmp}/hxpfx.XXXXXX")
# The Windows folder (1 GB of DLLs nobody writes) is linked; registry and user files are copied.
for entry in "$tmpl"/* "$tmpl"/.update-timestamp; do
  case "$(basename "$entry")" in drive_c|wineserver) ;; *) cp -a "$entry" "$prefix/" ;; esac
done
mkdir -p "$prefix/drive_c"
for entry in "$tmpl"/drive_c/*; do
  if [ "$(basename "$entry")" = windows ]; then
    cp -al "$entry" "$prefix/drive_c/"
  else
    cp -a "$entry" "$prefix/drive_c/"
  fi
done
prog="$prefix/drive_c/prog"
mkdir -p "$prog"
if [ -n "${HX_BIN_DIR:-}" ] && [ -d "$HX_BIN_DIR" ]; then
  cp "$HX_BIN_DIR"/*.exe "$prog/" 2>/dev/null
fi
cp "$exe" "$prog/"
# Stand-ins of outside libraries are built beside the test programs, never beside the shipped ones.
cp "$(dirname "$exe")"/*.dll "$prog/" 2>/dev/null
export WINEPREFIX=$prefix WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES="mscoree,mshtml=" \
       LANG=ko_KR.UTF-8 LC_ALL=ko_KR.UTF-8 HX_PREFIX=$prefix
cd "$prog" || exit 2
"$HX_WINE" "./$(basename "$exe")" "$@"
rc=$?
"$HX_WINESERVER" -k 2>/dev/null
"$HX_WINESERVER" -w 2>/dev/null
cd /
if [ "${HX_KEEP_PREFIX:-0}" = 1 ]; then
  echo "wine-run: prefix kept at $prefix" >&2
else
  rm -rf "$prefix"
fi
exit $rc
