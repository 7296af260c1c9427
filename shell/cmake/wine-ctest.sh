#!/usr/bin/env bash
# Runs CTest on a Windows build under Wine, in a Wine session of its own (wine-session.sh). Needs
# an X display (xvfb-run) for the windows and dialogs. Usage: wine-ctest.sh BUILD_DIR [CTEST ARGS...]
set -uo pipefail
build=$1
shift
bash "$(dirname "$0")/wine-session.sh" ctest --test-dir "$build" --output-on-failure "$@"
