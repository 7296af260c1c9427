#!/usr/bin/env bash
# Start-up and size of the desktop shell, measured side by side in one run (run by hand, never
# by the test run; it asserts nothing).
#
#   bash bench/shell/run.sh        (RUNS=n for another number of starts per program, default 5)
#
# Start-up: the time from starting a program until the stand-in receives the page's first service
# request, for the shell, for WebKitGTK's own MiniBrowser and for Chromium in app mode (both
# opening the same dist/ from a local server), each with a fresh profile, taking the median.
# For the shell, where the time goes: a watcher on the display (map_watch.c) notes when the server
# maps its window, and a trace hook preloaded into it (trace_hook.c) when the web process is ready
# (the first load starts) and when the entry page and the index script are served; both are built
# here, and the medians of each are printed.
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
trace_hook=$work/trace_hook.so
map_watch=$work/map_watch
# shellcheck disable=SC2046
cc -shared -fPIC -O2 -o "$trace_hook" bench/shell/trace_hook.c $(pkg-config --cflags --libs webkit2gtk-4.1) -ldl
cc -O2 -o "$map_watch" bench/shell/map_watch.c -lX11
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

# Milliseconds from start to the first service request the stand-in logs. With WATCH=1 the
# display watcher listens first, so that its own start is not counted.
first_request_ms() {
  curl -s -X POST http://127.0.0.1:5184/__control/reset > /dev/null
  local profile
  profile=$(mktemp -d "$work/profile.XXXX")
  if [ "${WATCH:-}" = 1 ]; then
    "$map_watch" "$profile/trace" > "$profile/watch" &
    local watcher=$!
    for _ in $(seq 500); do
      grep -q ready "$profile/watch" && break
      sleep 0.01
    done
  fi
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
  [ "${WATCH:-}" = 1 ] && kill "$watcher" 2>/dev/null
  if [ -f "$profile/trace" ] && [ -n "$at" ]; then  # the shell's breakdown, ms after the start
    awk -v s="$started" -v first="$at" '
      $1 == "window-mapped" && !m { m = $2 - s }
      $1 == "web-process-ready" && !w { w = $2 - s }
      $1 == "served" && $3 ~ /index\.html$/ && !e { e = $2 - s }
      $1 == "served" && $3 ~ /\/assets\/index-[^\/]*\.js$/ && !j { j = $2 - s }
      END { print m, w, e, j, first - s }' "$profile/trace" >> "$work/breakdown"
  fi
  if [ -z "$at" ]; then echo "nan"; else echo $((at - started)); fi
}

run_shell() { LD_PRELOAD=$trace_hook INKWHIRL_BENCH_TRACE=$1/trace "$shell"; }
run_minibrowser() { "$minibrowser" http://127.0.0.1:5186/index.html; }
run_chromium() {
  chromium --app=http://127.0.0.1:5186/index.html --user-data-dir="$1/chromium" --no-first-run \
    --no-sandbox --disable-gpu --disable-background-networking --disable-component-update \
    --disable-sync --no-default-browser-check --password-store=basic
}
export -f run_shell run_minibrowser run_chromium
export shell minibrowser trace_hook

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

declare -A times
WATCH=1 first_request_ms bash -c 'run_shell "$0"' > /dev/null  # warms the disk cache and the bus
rm -f "$work/breakdown"
for i in $(seq "$runs"); do  # interleaved, so that load on the machine falls on all three alike
  for program in shell minibrowser chromium; do
    t=$(WATCH=$([ "$program" = shell ] && echo 1) first_request_ms bash -c "run_$program \"\$0\"")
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
echo "the shell's start-up, ms after the process starts (median of $runs):"
column_median() { awk -v c="$1" '{ print $c }' "$work/breakdown" | median; }
stages=("window mapped" "web process ready" "entry page served" "index script served"
  "first service request")
for i in 1 2 3 4 5; do
  printf '  %-24s %6s\n' "${stages[i - 1]}" "$(column_median "$i")"
done
echo "  shell / MiniBrowser      $(ratio "${med[shell]}" "${med[minibrowser]}")   (goal <= 0.7)"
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
