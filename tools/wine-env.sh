# Sourced by every script that starts a Windows program: decides once which Wine loader this machine
# can use, so that nothing calls the bare `wine` command (which takes the 32-bit loader whenever
# wine32 is installed, even where the kernel cannot run 32-bit programs).
#
# Sets and exports:
#   HX_WINE          the loader to call: `"$HX_WINE" program.exe args...`, also for wineboot and reg
#   WINELOADER       on the 64-bit path, the same loader, so that Wine starts its helper processes with it
#   HX_WINESERVER    the server control program (`-k`, `-w`)
#   HX_WINE_TARGETS  the builds this machine can run, in the order they are tested ("i686 x86_64" or "x86_64")
#   HX_WINE_MODE     "32" where the 32-bit loader runs, "64" where only the 64-bit one does
#   HX_WINE_WHY      one line that says why
# HX_WINE_FORCE_64=1 takes the 64-bit path even where 32-bit programs run (to try that path here).
# Returns non-zero (and says why) when neither loader runs.

hx_wine_decide() {
  [ -n "${HX_WINE_MODE:-}" ] && [ -n "${HX_WINE:-}" ] && [ -x "${HX_WINE:-}" ] && return 0
  local dir=${HX_WINE_LIBDIR:-/usr/lib/wine}
  local w32=$dir/wine w64=$dir/wine64
  HX_WINESERVER=$dir/wineserver
  [ -x "$HX_WINESERVER" ] || HX_WINESERVER=$(command -v wineserver || echo wineserver)
  if [ "${HX_WINE_FORCE_64:-0}" != 1 ] && [ -x "$w32" ] && "$w32" --version >/dev/null 2>&1; then
    HX_WINE=$w32 HX_WINE_MODE=32 HX_WINE_TARGETS="i686 x86_64"
    HX_WINE_WHY="the 32-bit Wine loader runs here"
  elif [ -x "$w64" ] && "$w64" --version >/dev/null 2>&1; then
    HX_WINE=$w64 HX_WINE_MODE=64 HX_WINE_TARGETS="x86_64"
    if [ "${HX_WINE_FORCE_64:-0}" = 1 ]; then
      HX_WINE_WHY="HX_WINE_FORCE_64=1 asks for the 64-bit Wine loader"
    else
      HX_WINE_WHY="this kernel runs no 32-bit programs (the 32-bit Wine loader fails)"
    fi
  else
    echo "wine-env: neither $w32 nor $w64 runs on this machine (tools/install-deps.sh installs Wine)" >&2
    return 1
  fi
  [ "$HX_WINE_MODE" = 64 ] && export WINELOADER=$HX_WINE
  export HX_WINE HX_WINESERVER HX_WINE_TARGETS HX_WINE_MODE HX_WINE_WHY
}

hx_wine_decide
