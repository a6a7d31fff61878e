#!/usr/bin/env bash
# Sets up what is needed, builds the demonstration program and runs it from its own directory:
# in a window when there is a display; otherwise under a virtual X server for a few seconds,
# saving a screenshot.
# Usage: scripts/run-demo.sh [build-dir] [screenshot.png]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(mkdir -p "${1:-$root/build}" && cd "${1:-$root/build}" && pwd)"
screenshot="${2:-$build/demo-screenshot.png}"
run_seconds=4

"$root/scripts/setup.sh" demo
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLINTKIT_BUILD_DEMO=ON
cmake --build "$build" -j "${GLINTKIT_JOBS:-$(nproc)}" --target glintkit_demo

demo_dir="$build/demo"
# Mesa keeps a shader cache under the cache home; keep it inside the build tree.
export XDG_CACHE_HOME="$build/demo-cache"
# The program opens audio but plays nothing; unless the caller chose a driver, the dummy one
# keeps a machine without sound from printing the sound system's errors.
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

if [ -n "${DISPLAY:-}" ]; then
  cd "$demo_dir"
  exec ./test
fi

echo "No display: running the demo under Xvfb for $run_seconds seconds."
work="$(mktemp -d)"
xvfb_pid=""
demo_pid=""
# shellcheck disable=SC2317  # called by the trap
cleanup() {
  if [ -n "$demo_pid" ] && kill -0 "$demo_pid" 2>/dev/null; then kill "$demo_pid"; fi
  if [ -n "$xvfb_pid" ] && kill -0 "$xvfb_pid" 2>/dev/null; then kill "$xvfb_pid"; fi
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number once it accepts clients. Without -noreset
# it would reset whenever its last client leaves.
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 640x480x24 3>"$work/display" \
  2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  if grep -q . "$work/display" 2>/dev/null; then break; fi
  sleep 0.1
done
if ! grep -q . "$work/display"; then
  echo "Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY

(cd "$demo_dir" && exec ./test) &
demo_pid=$!
if ! timeout 20 xdotool search --sync --name "Motewerk 1 Test" >/dev/null; then
  echo "The demo's window did not appear." >&2
  exit 1
fi
sleep "$run_seconds"
mkdir -p "$(dirname "$screenshot")"
import -window root "$screenshot"

# The key release finds the window gone once Escape has ended the program.
xdotool search --name "Motewerk 1 Test" key Escape 2>/dev/null || true
status=0
for _ in $(seq 100); do
  if ! kill -0 "$demo_pid" 2>/dev/null; then break; fi
  sleep 0.1
done
if kill -0 "$demo_pid" 2>/dev/null; then
  echo "The demo did not end on Escape." >&2
  exit 1
fi
wait "$demo_pid" || status=$?
demo_pid=""
echo "Screenshot: $screenshot"
exit "$status"
