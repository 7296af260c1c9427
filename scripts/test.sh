#!/usr/bin/env bash
# Runs every suite (unit, browser, shell unit and desktop, on Linux and under Wine) and ends with one line totalling them all.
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
# Lint: one check, counted like a test; a warning fails it too.
if npx eslint --max-warnings 0 . >"$out/eslint.log" 2>&1; then add_counts 1 0 0; else cat "$out/eslint.log"; add_counts 0 1 0; fi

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

# Counts a CTest run from its log.
add_ctest_counts() {
  local line total bad skip
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$1" | tail -1)
  if [ -n "$line" ]; then
    total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
    bad=$(sed -E 's/.* ([0-9]+) tests failed.*/\1/' <<<"$line")
    skip=$(grep -c -E '\(Skipped\)$' "$1" || true)
    add_counts $((total - bad - skip)) "$bad" "$skip"
  else
    add_counts 0 1 0
  fi
}

# Shell: GoogleTest unit tests and the desktop tests under Xvfb, all through CTest.
if [ -d shell/build ]; then
  ctest --test-dir shell/build --output-on-failure 2>&1 | tee "$out/ctest.log" || status=1
  add_ctest_counts "$out/ctest.log"
fi

# The shell's unit tests again from the sanitised build.
if [ -d shell/build-asan ]; then
  ctest --test-dir shell/build-asan --output-on-failure 2>&1 | tee "$out/ctest-asan.log" || status=1
  add_ctest_counts "$out/ctest-asan.log"
fi

# Shell for Windows: its unit tests and start-up under Wine and Xvfb.
if [ "$(uname -m)" != x86_64 ]; then
  echo "shell for Windows: skipped: Wine runs the cross-built tests on x86-64 machines only"
  add_counts 0 0 1
elif [ -d shell/build-windows ]; then
  xvfb-run -a -s "-screen 0 1600x1000x24" bash shell/cmake/wine-ctest.sh shell/build-windows \
    -j"$(nproc)" 2>&1 | tee "$out/ctest-windows.log" || status=1
  add_ctest_counts "$out/ctest-windows.log"
fi

rm -rf "$out"
[ "$failed" -eq 0 ] || status=1
echo "$passed passed, $failed failed, $skipped skipped"
exit "$status"
