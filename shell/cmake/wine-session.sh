#!/usr/bin/env bash
# Runs COMMAND in a Wine session of its own: a new Wine prefix and one persistent wineserver,
# started with its standard streams detached (services that a program starts would otherwise hold
# the caller's pipe open and the run would never end); both go when COMMAND ends. Needs an X
# display (xvfb-run) for windows and dialogs. Usage: wine-session.sh COMMAND [ARGS...]
set -uo pipefail
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/inkwhirl-wine.XXXXXX")
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k 2>/dev/null; rm -rf "$WINEPREFIX"' EXIT
wineserver -p </dev/null >/dev/null 2>&1
wine cmd /c exit 0 </dev/null >/dev/null 2>&1
"$@"
