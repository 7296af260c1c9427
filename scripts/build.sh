#!/usr/bin/env bash
# Builds the front end against the local stand-in (unless LEXIWARDEN_SERVICE_ORIGIN says otherwise)
# and the desktop shell that stores it, for Linux and for Windows.
set -euo pipefail
cd "$(dirname "$0")/.."
export LEXIWARDEN_SERVICE_ORIGIN="${LEXIWARDEN_SERVICE_ORIGIN:-http://127.0.0.1:5184}"
npx tsc --noEmit -p tsconfig.json
npx vite build --logLevel warn
if [ -f shell/CMakeLists.txt ]; then
  cmake -S shell -B shell/build -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build shell/build -j"$(nproc)"
  # The Windows form, cross-built with mingw-w64 and the native packer; x86-64 only, where Wine
  # runs its tests.
  if [ "$(uname -m)" = x86_64 ]; then
    cmake -S shell -B shell/build-windows -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$PWD/shell/cmake/mingw-w64-x86_64.cmake" \
      -DINKWHIRL_PACKER="$PWD/shell/build/pack_front_end" >/dev/null
    cmake --build shell/build-windows -j"$(nproc)"
  fi
  # The shell's unit tests once more under AddressSanitizer and UndefinedBehaviorSanitizer.
  cmake -S shell -B shell/build-asan -DCMAKE_BUILD_TYPE=Debug -DINKWHIRL_SANITIZE=ON \
    -DINKWHIRL_FUNCTIONAL_TESTS=OFF >/dev/null
  cmake --build shell/build-asan -j"$(nproc)" --target shell_unit_tests
fi
