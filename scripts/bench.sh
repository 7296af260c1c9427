#!/usr/bin/env bash
# Runs the benchmarks by hand (never part of the test run). Each prints ratios against a baseline
# measured in the same run; none asserts a time.
set -uo pipefail
cd "$(dirname "$0")/.."
npx tsx bench/intake/bench.ts
npx tsx bench/report/reportBench.ts
[ -x bench/shell/run.sh ] && bash bench/shell/run.sh
exit 0
