#!/usr/bin/env bash
# Builds the front end against the local stand-in (unless LEXIWARDEN_SERVICE_ORIGIN says otherwise)
# and the desktop shell that stores it.
set -euo pipefail
cd "$(dirname "$0")/.."
export LEXIWARDEN_SERVICE_ORIGIN="${LEXIWARDEN_SERVICE_ORIGIN:-http://127.0.0.1:5184}"
npx tsc --noEmit -p tsconfig.json
npx vite build --logLevel warn
if [ -f shell/CMakeLists.txt ]; then
  cmake -S shell -B shell/build -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build shell/build -j"$(nproc)"
fi
