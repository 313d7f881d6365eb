#!/usr/bin/env bash
# Starts HollixManager under Wine from the i686 program folder: on $DISPLAY when there is one,
# otherwise on an Xvfb display that it starts and names.
set -u
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$build" && pwd)
source "$here/xvfb.sh"
if [ -z "${DISPLAY:-}" ]; then
  hx_start_xvfb || exit 1
  trap 'hx_stop_xvfb' EXIT
  echo "No display: HollixManager runs on Xvfb display $DISPLAY (screenshot: DISPLAY=$DISPLAY import -window root shot.png)"
fi
export WINEPREFIX=${WINEPREFIX:-$build/wine-run-prefix} WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
       LANG=ko_KR.UTF-8 LC_ALL=ko_KR.UTF-8
[ -f "$WINEPREFIX/system.reg" ] || "$here/wine-template.sh" "$WINEPREFIX"
cd "$build/i686/bin" && wine ./HollixManager.exe
wineserver -w
