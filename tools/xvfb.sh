# Sourced: hx_start_xvfb starts Xvfb on a free display and exports DISPLAY; hx_stop_xvfb ends it.
hx_start_xvfb() {
  local n
  for n in $(seq 91 140); do
    [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] && continue
    Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    HX_XVFB_PID=$!
    local i
    for i in $(seq 1 50); do
      [ -e /tmp/.X11-unix/X$n ] && { export DISPLAY=:$n; return 0; }
      kill -0 $HX_XVFB_PID 2>/dev/null || break
      sleep 0.1
    done
  done
  echo "could not start Xvfb" >&2
  return 1
}

hx_stop_xvfb() {
  [ -n "${HX_XVFB_PID:-}" ] && kill $HX_XVFB_PID 2>/dev/null && wait $HX_XVFB_PID 2>/dev/null
  HX_XVFB_PID=
}
