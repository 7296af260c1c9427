#!/usr/bin/env bash
# Installs what the build, the client and the tests need: Debian packages, npm packages and the
# reader corpus. Safe to run again: it installs only what is missing.
#
#   bash scripts/setup.sh        everything `make test` needs
#   bash scripts/setup.sh run    what `make run` needs: no test tools, no Windows build, no corpus
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-all}
case "$mode" in all | run) ;; *) echo "usage: setup.sh [run]" >&2; exit 2 ;; esac

# Building and running the client. GoogleTest comes too: the shell's build tree holds its tests.
APT_PACKAGES=(
  build-essential cmake pkg-config git curl ca-certificates
  libwebkit2gtk-4.1-dev libgtk-3-dev libbrotli-dev libssl-dev nlohmann-json3-dev libgtest-dev
  libsecret-1-dev libsecret-tools gnome-keyring dbus dbus-x11 fonts-noto-cjk
)
if [ "$mode" = all ]; then
  # The tests and the benchmarks, and the shell's sanitised build.
  APT_PACKAGES+=(jq chromium xvfb xauth xdotool imagemagick locales clang libclang-rt-14-dev)
  # The Windows build: mingw-w64 with posix threads, Wine for its tests, GoogleTest's source and
  # what fetching Brotli's source needs. The WebView2 SDK comes through dotnet, which the machine
  # has.
  [ "$(uname -m)" != x86_64 ] || APT_PACKAGES+=(g++-mingw-w64-x86-64-posix wine wine64 googletest dpkg-dev)
fi
# Node.js and npm come with the machine; take Debian's only where they are missing.
command -v node >/dev/null 2>&1 || APT_PACKAGES+=(nodejs)
command -v npm >/dev/null 2>&1 || APT_PACKAGES+=(npm)

# One query for all of them: which of them are installed.
declare -A installed=()
while read -r pkg; do installed[$pkg]=1; done < <(
  dpkg-query -W -f='${Package} ${Status}\n' "${APT_PACKAGES[@]}" 2>/dev/null |
    awk '/ install ok installed$/ { print $1 }'
)
missing=()
for pkg in "${APT_PACKAGES[@]}"; do
  [ -n "${installed[$pkg]:-}" ] || missing+=("$pkg")
done
SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

if [ ! -d node_modules ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund
fi

[ "$mode" = all ] || exit 0

# The desktop tests run the shell in Chinese, as its users' desktops are.
locale -a 2>/dev/null | grep -qix 'zh_CN.utf-\?8' || $SUDO localedef -i zh_CN -f UTF-8 zh_CN.UTF-8

# Real manuscripts for the reader tests; the tests skip them when no corpus script is reachable.
for src in "${CORPUS_SRC:-}" ../shared/corpus /work/shared/corpus; do
  if [ -n "$src" ] && [ -f "$src/fetch.sh" ]; then
    bash "$src/fetch.sh" .corpus >/dev/null || echo "setup: some corpus files could not be fetched" >&2
    break
  fi
done
