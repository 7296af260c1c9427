#!/usr/bin/env bash
# Runs CTest on a Windows build under Wine: a Wine prefix of its own for this run, and one
# persistent wineserver, started with its standard streams detached (services that a test
# starts would otherwise hold CTest's pipe open and the run would never end). Needs an X
# display (xvfb-run) for the windows and dialogs. Usage: wine-ctest.sh BUILD_DIR [CTEST ARGS...]
set -uo pipefail
build=$1
shift
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/inkwhirl-wine.XXXXXX")
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k 2>/dev/null; rm -rf "$WINEPREFIX"' EXIT
wineserver -p </dev/null >/dev/null 2>&1
wine cmd /c exit 0 </dev/null >/dev/null 2>&1
ctest --test-dir "$build" --output-on-failure "$@"
