#!/usr/bin/env bash
# Builds the web playground and serves it on 127.0.0.1 until interrupted.
# Usage: scripts/run-playground.sh [port] (default 8080; 0 picks a free one).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
port="${1:-8080}"
case "$port" in
  '' | *[!0-9]*)
    echo "usage: scripts/run-playground.sh [port]" >&2
    exit 2
    ;;
esac

site="$("$root/scripts/build-playground.sh")"
if [ "$port" = 0 ]; then
  port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])')"
fi
echo "glintkit playground: http://127.0.0.1:$port/ (Ctrl+C stops it)"
exec python3 -m http.server --bind 127.0.0.1 --directory "$site" "$port"
