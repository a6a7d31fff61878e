# shellcheck shell=bash
# Sourced by scripts that run a window program briefly:
#   with_xvfb COMMAND...
# runs COMMAND with DISPLAY set to a private Xvfb server and returns its status. The server
# picks a free display number itself (-displayfd), so runs beside other X servers cannot
# collide, and it is stopped afterwards. with_xvfb_screen sets the screen (default
# 1280x1024x24). COMMAND may be a shell function.

with_xvfb() {
  local dir pid display="" status=0
  dir="$(mktemp -d)"
  Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 "${with_xvfb_screen:-1280x1024x24}" \
    3>"$dir/display" >"$dir/log" 2>&1 &
  pid=$!
  # The number arrives once the server accepts connections.
  for _ in $(seq 1 200); do
    display="$(head -n 1 "$dir/display" 2>/dev/null || true)"
    [ -n "$display" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  if [ -z "$display" ]; then
    echo "with_xvfb: Xvfb did not start: $(cat "$dir/log")" >&2
    kill "$pid" 2>/dev/null || true
    rm -rf "$dir"
    return 1
  fi
  DISPLAY=":$display" "$@" || status=$?
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  rm -rf "$dir"
  return "$status"
}
