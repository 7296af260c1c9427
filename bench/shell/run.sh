#!/usr/bin/env bash
# Start-up and size of the desktop shell, measured side by side in one run (run by hand, never
# by the test run; it asserts nothing).
#
#   bash bench/shell/run.sh        (RUNS=n for another number of starts per program, default 5)
#
# Start-up: the time from starting a program until the stand-in receives the page's first service
# request, for the shell, for WebKitGTK's own MiniBrowser and for Chromium in app mode (both
# opening the same dist/ from a local server), each with a fresh profile, taking the median.
# Size: the stripped executable with its stored files, and without them (their stream bytes
# subtracted), and the stored bytes against the bytes of dist/.
set -uo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
runs=${RUNS:-5}
shell=$root/shell/build/inkwhirl
stats=$root/shell/build/generated/stored_files_stats.json
minibrowser=/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser
if [ ! -x "$shell" ] || [ ! -f "$stats" ]; then
  echo "bench/shell: build the shell first (cmake --build shell/build)"
  exit 1
fi
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s '-screen 0 1600x1000x24' bash "$0" "$@"
fi

# The stand-in's port is the one the front end was built against; another run (the browser tests)
# may hold it for a while.
for _ in $(seq 180); do
  curl -s -o /dev/null http://127.0.0.1:5184/ || break
  sleep 1
done
if curl -s -o /dev/null http://127.0.0.1:5184/; then
  echo "bench/shell: port 5184 stays taken by another program"
  exit 1
fi

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -- -"$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

start_group() {  # start_group <log> <command...>: runs the command in a process group of its own
  local log=$1
  shift
  setsid "$@" > "$log" 2>&1 &
  echo $!
}

# One session bus for all three programs, as a desktop session has; the accessibility bus that GTK
# asks for on it is started by the first program and then serves all.
bus=$(start_group "$work/bus.log" dbus-daemon --session --nofork --address="unix:path=$work/bus")
pids+=("$bus")
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/bus"

standin=$(start_group "$work/standin.log" node --import tsx standin/main.ts --port 5184)
pids+=("$standin")
server=$(start_group "$work/server.log" npx tsx scripts/serveDist.ts 5186)
pids+=("$server")
for _ in $(seq 100); do
  grep -q 'standin listening' "$work/standin.log" && curl -s -o /dev/null http://127.0.0.1:5186/ && break
  sleep 0.1
done

# Milliseconds from start to the first service request the stand-in logs.
first_request_ms() {
  curl -s -X POST http://127.0.0.1:5184/__control/reset > /dev/null
  local profile
  profile=$(mktemp -d "$work/profile.XXXX")
  local started
  started=$(date +%s%3N)
  local pid
  pid=$(HOME=$profile XDG_DATA_HOME=$profile/data XDG_CACHE_HOME=$profile/cache \
    XDG_CONFIG_HOME=$profile/config PATH="$root/shell/build:$PATH" \
    start_group "$profile/out.log" "$@" "$profile")
  local at=""
  for _ in $(seq 3000); do
    at=$(curl -s http://127.0.0.1:5184/__control/requests | jq 'map(.at) | min // empty')
    [ -n "$at" ] && break
    sleep 0.01
  done
  kill -- -"$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  if [ -z "$at" ]; then echo "nan"; else echo $((at - started)); fi
}

run_shell() { "$shell"; }
run_minibrowser() { "$minibrowser" http://127.0.0.1:5186/index.html; }
run_chromium() {
  chromium --app=http://127.0.0.1:5186/index.html --user-data-dir="$1/chromium" --no-first-run \
    --no-sandbox --disable-gpu --disable-background-networking --disable-component-update \
    --disable-sync --no-default-browser-check --password-store=basic
}
export -f run_shell run_minibrowser run_chromium
export shell minibrowser

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

declare -A times
first_request_ms bash -c 'run_shell "$0"' > /dev/null  # warms the disk cache and the session bus
for i in $(seq "$runs"); do  # interleaved, so that load on the machine falls on all three alike
  for program in shell minibrowser chromium; do
    t=$(first_request_ms bash -c "run_$program \"\$0\"")
    times[$program]+="$t "
  done
done

echo "start to first service request (median of $runs, ms):"
declare -A med
for program in shell minibrowser chromium; do
  med[$program]=$(tr ' ' '\n' <<< "${times[$program]}" | grep -v '^$' | median)
  printf '  %-12s %8s   (runs: %s)\n' "$program" "${med[$program]}" "${times[$program]% }"
done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
echo "  shell / MiniBrowser      $(ratio "${med[shell]}" "${med[minibrowser]}")   (goal <= 1.0)"
echo "  shell / chromium --app   $(ratio "${med[shell]}" "${med[chromium]}")   (goal <= 0.5)"

strip -o "$work/inkwhirl" "$shell"
with=$(stat -c %s "$work/inkwhirl")
stored=$(jq .storedBytes "$stats")
plain=$(jq .plainBytes "$stats")
dist=$(find "$root/dist" -type f -printf '%s\n' | awk '{ s += $1 } END { print s }')
mb() { awk -v b="$1" 'BEGIN { printf "%.2f MB", b / 1000000 }'; }
echo "executable (stripped):"
echo "  without stored files     $(mb $((with - stored)))   (goal <= 1 MB)"
echo "  with stored files        $(mb "$with")   (goal <= 3 MB)"
echo "stored files: $(jq .entries "$stats") entries, $(mb "$stored") stored for $(mb "$plain") packed"
echo "  stored / dist bytes      $(ratio "$stored" "$dist")   (goal <= 0.5; dist/ now holds $(mb "$dist"))"
