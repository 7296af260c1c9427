#!/usr/bin/env bash
# Starts the stand-in services, waits until they answer and opens the client against them; when the
# client ends, the stand-in ends with it.
set -euo pipefail
cd "$(dirname "$0")/.."
port=5184
control=http://127.0.0.1:$port/__control/requests
answers() { curl -s -f -o /dev/null --max-time 2 "$control"; }

if answers; then
  echo "run: port $port already answers: another stand-in (an earlier make run?) still runs" >&2
  exit 1
fi
# node with tsx as its loader (one process, no npx in between), in a process group of its own, so
# that the whole group can be ended.
setsid node --import tsx standin/main.ts --port "$port" &
standin=$!
trap 'kill -- -"$standin" 2>/dev/null || true' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# Ready when it answers, so the client's first requests find it.
for _ in $(seq 300); do
  answers && break
  if ! kill -0 "$standin" 2>/dev/null; then
    echo "run: the stand-in ended before it answered on port $port" >&2
    exit 1
  fi
  sleep 0.1
done
if ! answers; then
  echo "run: the stand-in did not answer on port $port within 30 s" >&2
  exit 1
fi

if [ -x shell/build/inkwhirl ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  PATH="$PWD/shell/build:$PATH" shell/build/inkwhirl
else
  [ -x shell/build/inkwhirl ] && echo "run: no display; serving the front end in a browser instead"
  node --import tsx scripts/serveDist.ts 5183
fi
