#!/usr/bin/env bash
# Starts the stand-in services and opens the client against them.
set -euo pipefail
cd "$(dirname "$0")/.."
npx tsx standin/main.ts --port 5184 &
standin=$!
trap 'kill $standin 2>/dev/null || true' EXIT
sleep 1
if [ -x shell/build/inkwhirl ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  PATH="$PWD/shell/build:$PATH" shell/build/inkwhirl
else
  [ -x shell/build/inkwhirl ] && echo "run: no display; serving the front end in a browser instead"
  npx tsx scripts/serveDist.ts 5183
fi
