#!/usr/bin/env bash
# Prepares the Wine prefix that every test run copies (making one takes far longer than a copy).
#   tools/wine-template.sh DIR
# A step that fails is tried again in a new prefix (a loaded machine can lose a wineboot); what Wine
# said goes to DIR.log and, when every try failed, to standard error.
set -u
dir=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine-env.sh" || exit 1
# A prefix made by one loader is not used by the other.
stamp="$dir/.hx-template-1-wine$HX_WINE_MODE"
[ -f "$stamp" ] && exit 0
mkdir -p "$(dirname "$dir")" || exit 1
export WINEPREFIX=$(cd "$(dirname "$dir")" && pwd)/$(basename "$dir") WINEARCH=win64 WINEDEBUG=-all \
       WINEDLLOVERRIDES="mscoree,mshtml=" LANG=ko_KR.UTF-8 LC_ALL=ko_KR.UTF-8
log="$WINEPREFIX.log"

step() {
  echo "+ $*" >>"$log"
  "$@" >>"$log" 2>&1 && return 0
  echo "wine-template: failed (exit $?): $*" >>"$log"
  return 1
}

make_prefix() {
  "$HX_WINESERVER" -k >/dev/null 2>&1
  rm -rf "$WINEPREFIX"
  # wineboot's own exit code says little (it fails on a missing optional package); the registry
  # files it leaves are what count.
  step "$HX_WINE" wineboot -i
  step "$HX_WINESERVER" -w || return 1
  [ -f "$WINEPREFIX/system.reg" ] || { echo "wine-template: wineboot made no prefix" >>"$log"; return 1; }
  # A crashing test must end, not wait for someone to close the crash dialog.
  step "$HX_WINE" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f || return 1
  step "$HX_WINE" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Auto /t REG_SZ /d 1 /f || return 1
  step "$HX_WINE" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /t REG_SZ /d 'false' /f || return 1
  step "$HX_WINESERVER" -w
}

echo "Preparing the Wine prefix template in $WINEPREFIX ($HX_WINE)"
: >"$log"
for try in 1 2 3; do
  echo "== try $try" >>"$log"
  if make_prefix; then
    touch "$stamp"
    exit 0
  fi
done
echo "wine-template: no prefix after 3 tries; what Wine said ($log):" >&2
tail -n 60 "$log" >&2
exit 1
