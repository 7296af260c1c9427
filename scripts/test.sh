#!/usr/bin/env bash
# Runs every suite (unit, browser, shell unit and desktop) and ends with one line totalling them all.
set -uo pipefail
cd "$(dirname "$0")/.."

# Each run gets a network of its own (loopback only, brought up) where the system allows one, so the
# fixed ports of the stand-in, the app and the shell tests never meet another run's. Elsewhere the
# run shares the machine's network as before.
if [ -z "${LW_TEST_NETNS:-}" ] && unshare -rn sh -c 'ip link set lo up' 2>/dev/null; then
  exec unshare -rn env LW_TEST_NETNS=1 sh -c 'ip link set lo up && exec bash "$0" "$@"' "$PWD/scripts/test.sh" "$@"
fi
out=$(mktemp -d)
passed=0 failed=0 skipped=0 status=0

add_counts() { passed=$((passed + $1)); failed=$((failed + $2)); skipped=$((skipped + $3)); }

# Formatting: one check, counted like a test.
if npx prettier --check . >"$out/prettier.log" 2>&1; then add_counts 1 0 0; else cat "$out/prettier.log"; add_counts 0 1 0; fi

# Vitest: unit (jsdom) and browser (Chromium) projects, counted from its JSON report.
npx vitest run --reporter=default --reporter=json --outputFile.json="$out/vitest.json" || status=1
if [ -f "$out/vitest.json" ]; then
  read -r p f s < <(node -e '
    const r = JSON.parse(require("fs").readFileSync(process.argv[1], "utf8"));
    const broken = r.testResults.filter((t) => t.status === "failed" && t.assertionResults.length === 0).length;
    console.log(r.numPassedTests, r.numFailedTests + broken, r.numPendingTests + r.numTodoTests);
  ' "$out/vitest.json")
  add_counts "$p" "$f" "$s"
else
  add_counts 0 1 0
fi

# Shell: GoogleTest unit tests and the desktop tests under Xvfb, all through CTest.
if [ -d shell/build ]; then
  ctest --test-dir shell/build --output-on-failure 2>&1 | tee "$out/ctest.log" || status=1
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$out/ctest.log" | tail -1)
  if [ -n "$line" ]; then
    total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
    bad=$(sed -E 's/.* ([0-9]+) tests failed.*/\1/' <<<"$line")
    skip=$(grep -c -E '\(Skipped\)$' "$out/ctest.log" || true)
    add_counts $((total - bad - skip)) "$bad" "$skip"
  else
    add_counts 0 1 0
  fi
fi

rm -rf "$out"
[ "$failed" -eq 0 ] || status=1
echo "$passed passed, $failed failed, $skipped skipped"
exit "$status"
