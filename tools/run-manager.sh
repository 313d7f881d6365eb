#!/usr/bin/env bash
# Starts HollixManager under Wine from a program folder of the build: the shipped i686 one where this
# machine runs 32-bit programs, else the x86_64 one. Runs on $DISPLAY when there is one, otherwise on
# an Xvfb display that it starts and names.
set -u
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$build" && pwd)
source "$here/xvfb.sh"
source "$here/wine-env.sh" || exit 1
arch=${HX_WINE_TARGETS%% *}
if [ "$arch" = i686 ]; then
  echo "Starting the i686 HollixManager (the shipped build)"
else
  echo "Starting the x86_64 HollixManager in place of the shipped i686 one: $HX_WINE_WHY"
fi
if [ -z "${DISPLAY:-}" ]; then
  hx_start_xvfb || exit 1
  trap 'hx_stop_xvfb' EXIT
  echo "No display: HollixManager runs on Xvfb display $DISPLAY (screenshot: DISPLAY=$DISPLAY import -window root shot.png)"
fi
export WINEPREFIX=${WINEPREFIX:-$build/wine-run-prefix-$HX_WINE_MODE} WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
       LANG=ko_KR.UTF-8 LC_ALL=ko_KR.UTF-8
[ -f "$WINEPREFIX/system.reg" ] || "$here/wine-template.sh" "$WINEPREFIX"
cd "$build/$arch/bin" && "$HX_WINE" ./HollixManager.exe
"$HX_WINESERVER" -w
