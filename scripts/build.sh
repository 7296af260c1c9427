#!/usr/bin/env bash
# Builds the front end against the local stand-in (unless LEXIWARDEN_SERVICE_ORIGIN says otherwise)
# and the desktop shell that stores it. Each step redoes only what changed.
#
#   bash scripts/build.sh        everything `make test` needs: the type check, the front end, the
#                                Linux shell with its tests, the Windows cross build and the
#                                sanitised unit tests
#   bash scripts/build.sh run    what `make run` runs: the front end and the Linux shell alone
#
# CMAKE_BUILD_PARALLEL_LEVEL caps the build's jobs (default: one per processor).
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-all}
case "$mode" in all | run) ;; *) echo "usage: build.sh [run]" >&2; exit 2 ;; esac
export LEXIWARDEN_SERVICE_ORIGIN="${LEXIWARDEN_SERVICE_ORIGIN:-http://127.0.0.1:5184}"
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

[ "$mode" = run ] || npx tsc --noEmit -p tsconfig.json

# The front end is built again only when what it is built from (its sources, the packages, the
# build settings, the service origin) differs from the last build's, or dist/ is not that build's.
stamp=build/frontend.sha256
inputs=$({
  find frontend -type f -print0 | sort -z | xargs -0 sha256sum
  sha256sum vite.config.ts tsconfig.json package.json package-lock.json
  echo "$LEXIWARDEN_SERVICE_ORIGIN"
} | sha256sum | cut -d' ' -f1)
built() { [ -f dist/index.html ] && echo "$inputs $(sha256sum <dist/index.html | cut -d' ' -f1)"; }
if [ ! -f "$stamp" ] || [ "$(built)" != "$(cat "$stamp")" ]; then
  npx vite build --logLevel warn
  mkdir -p "$(dirname "$stamp")"
  built >"$stamp"
fi

[ -f shell/CMakeLists.txt ] || exit 0
# A tree configured once reconfigures itself when its CMake files change.
configure() {  # configure <build folder> <cmake options...>
  local dir=$1
  shift
  [ -f "$dir/CMakeCache.txt" ] || cmake -S shell -B "$dir" "$@" >/dev/null
}

configure shell/build -DCMAKE_BUILD_TYPE=Release
if [ "$mode" = run ]; then
  # Nothing the shell is built from (its sources, dist/, the version in package.json) is newer
  # than the last build of it: nothing to build, and no need to ask make, which takes seconds to
  # say so.
  built=shell/build/run-targets.stamp
  if [ -f "$built" ] && [ -z "$(find shell dist package.json \( -path shell/build -o \
    -path 'shell/build-*' \) -prune -o -newer "$built" -print -quit)" ]; then
    exit 0
  fi
  cmake --build shell/build -j"$jobs" --target inkwhirl reg
  touch "$built"
  exit 0
fi
cmake --build shell/build -j"$jobs"
# The Windows form, cross-built with mingw-w64 and the native packer; x86-64 only, where Wine runs
# its tests.
if [ "$(uname -m)" = x86_64 ]; then
  configure shell/build-windows -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/shell/cmake/mingw-w64-x86_64.cmake" \
    -DINKWHIRL_PACKER="$PWD/shell/build/pack_front_end"
  cmake --build shell/build-windows -j"$jobs"
fi
# The shell's unit tests once more under AddressSanitizer and UndefinedBehaviorSanitizer.
configure shell/build-asan -DCMAKE_BUILD_TYPE=Debug -DINKWHIRL_SANITIZE=ON \
  -DINKWHIRL_FUNCTIONAL_TESTS=OFF
cmake --build shell/build-asan -j"$jobs" --target shell_unit_tests
