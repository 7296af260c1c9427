#!/usr/bin/env bash
# Starts the stand-in services, waits until they answer and opens the client against them; when the
# client ends, the stand-in ends with it, and Ctrl+C, SIGTERM or SIGHUP sent to this script alone
# ends both.
set -euo pipefail
cd "$(dirname "$0")/.."
port=5184
control=http://127.0.0.1:$port/__control/requests
answers() { curl -s -f -o /dev/null --max-time 2 "$control"; }

if answers; then
  echo "run: port $port already answers: another stand-in (an earlier make run?) still runs" >&2
  exit 1
fi

# Ends what this script started, the stand-in's whole group and the client, and waits for them; a
# further signal does not cut that short.
standin=
finish() {
  trap '' INT TERM HUP
  if [ -n "$standin" ]; then kill -- -"$standin" 2>/dev/null || true; fi
  kill $(jobs -p) 2>/dev/null || true  # unquoted: one pid a word
  wait || true
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# node with tsx as its loader (one process, no npx in between), in a process group of its own, so
# that the whole group can be ended.
setsid node --import tsx standin/main.ts --port "$port" &
standin=$!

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

# The client runs in the background and the script waits for it: bash runs a trap only once the
# command in the foreground has ended, while `wait` returns at once on a signal.
if [ -x shell/build/inkwhirl ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  PATH="$PWD/shell/build:$PATH" shell/build/inkwhirl &
else
  [ -x shell/build/inkwhirl ] && echo "run: no display; serving the front end in a browser instead"
  node --import tsx scripts/serveDist.ts 5183 &
fi
status=0
wait $! || status=$?
exit "$status"
