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
# shellcheck source=scripts/with-xvfb.sh
. "$root/scripts/with-xvfb.sh"

# Under the private server: start the demo, wait for its window, let it run, take the
# screenshot, end it with Escape as a user would.
run_and_screenshot() {
  local demo_pid status=0
  (cd "$demo_dir" && exec ./test) &
  demo_pid=$!
  if ! timeout 20 xdotool search --sync --name "Motewerk 1 Test" >/dev/null; then
    echo "The demo's window did not appear." >&2
    kill "$demo_pid" 2>/dev/null || true
    return 1
  fi
  sleep "$run_seconds"
  mkdir -p "$(dirname "$screenshot")"
  import -window root "$screenshot"

  # The key release finds the window gone once Escape has ended the program.
  xdotool search --name "Motewerk 1 Test" key Escape 2>/dev/null || true
  for _ in $(seq 100); do
    if ! kill -0 "$demo_pid" 2>/dev/null; then break; fi
    sleep 0.1
  done
  if kill -0 "$demo_pid" 2>/dev/null; then
    echo "The demo did not end on Escape." >&2
    kill "$demo_pid" 2>/dev/null || true
    return 1
  fi
  wait "$demo_pid" || status=$?
  echo "Screenshot: $screenshot"
  return "$status"
}

with_xvfb_screen=640x480x24 with_xvfb run_and_screenshot
