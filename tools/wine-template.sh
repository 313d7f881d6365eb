#!/usr/bin/env bash
# Prepares the Wine prefix that every test run copies (making one takes far longer than a copy).
#   tools/wine-template.sh DIR
set -eu
dir=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine-env.sh"
# A prefix made by one loader is not used by the other.
stamp="$dir/.hx-template-1-wine$HX_WINE_MODE"
[ -f "$stamp" ] && exit 0
rm -rf "$dir"
mkdir -p "$(dirname "$dir")"
export WINEPREFIX=$(cd "$(dirname "$dir")" && pwd)/$(basename "$dir") WINEARCH=win64 WINEDEBUG=-all \
       WINEDLLOVERRIDES="mscoree,mshtml=" LANG=ko_KR.UTF-8 LC_ALL=ko_KR.UTF-8
echo "Preparing the Wine prefix template in $WINEPREFIX ($HX_WINE)"
"$HX_WINE" wineboot -i >/dev/null 2>&1 || true
# A crashing test must end, not wait for someone to close the crash dialog.
"$HX_WINE" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
"$HX_WINE" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Auto /t REG_SZ /d 1 /f >/dev/null 2>&1
"$HX_WINE" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /t REG_SZ /d 'false' /f >/dev/null 2>&1
"$HX_WINESERVER" -w
[ -f "$WINEPREFIX/system.reg" ] || { echo "wine-template: wineboot made no prefix" >&2; exit 1; }
touch "$stamp"
