# Sourced: hx_start_xvfb starts Xvfb on a free display and exports DISPLAY; hx_stop_xvfb ends it.
# The server picks the display number itself and says it once it takes connections, so that
# several started at once (test programs side by side, other runs on the machine) never pick the
# same one.
hx_start_xvfb() {
  local dir n=
  dir=$(mktemp -d "${TMPDIR:-/tmp}/hxxvfb.XXXXXX") || return 1
  mkfifo "$dir/number" || { rm -rf "$dir"; return 1; }
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/number" >/dev/null 2>&1 &
  HX_XVFB_PID=$!
  # The number comes when the server is ready; a server that fails closes the pipe unsaid.
  read -r -t 60 n <"$dir/number"
  rm -rf "$dir"
  if [ -z "$n" ]; then
    hx_stop_xvfb
    echo "could not start Xvfb" >&2
    return 1
  fi
  export DISPLAY=:$n
}

hx_stop_xvfb() {
  [ -n "${HX_XVFB_PID:-}" ] && kill $HX_XVFB_PID 2>/dev/null && wait $HX_XVFB_PID 2>/dev/null
  HX_XVFB_PID=
}
