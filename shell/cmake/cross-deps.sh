#!/usr/bin/env bash
# Builds what the Windows cross build links and Debian has no mingw build of, into DIR (kept
# between runs; a step whose output is there is skipped):
#   DIR/prefix   GoogleTest (from the googletest package's source) and Brotli (from Debian's
#                source package), static, plus nlohmann-json's headers
#   DIR/webview2 the WebView2 SDK (header and loader), restored from its NuGet package
# Usage: cross-deps.sh DIR WEBVIEW2_VERSION
set -euo pipefail
dir=$(realpath -m "$1")
webview2_version=$2
toolchain="$(cd "$(dirname "$0")" && pwd)/mingw-w64-x86_64.cmake"
prefix="$dir/prefix"
mkdir -p "$prefix/include" "$dir/work"

cross_build() { # SOURCE BUILD [CMAKE OPTIONS...]
  local source=$1 build=$2
  shift 2
  cmake -S "$source" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >"$build.log" 2>&1 &&
    cmake --build "$build" -j"$(nproc)" >>"$build.log" 2>&1 &&
    cmake --install "$build" >>"$build.log" 2>&1 || {
    cat "$build.log" >&2
    exit 1
  }
}

if [ ! -f "$prefix/lib/cmake/GTest/GTestConfig.cmake" ]; then
  echo "cross-deps: building GoogleTest for Windows"
  cross_build /usr/src/googletest "$dir/work/googletest" -Dgtest_disable_pthreads=OFF
fi

if [ ! -f "$prefix/lib/libbrotlidec-static.a" ]; then
  echo "cross-deps: fetching and building Brotli's Debian source for Windows"
  # A private deb-src list made from the system's own lists, so the system's stay as they are. Its
  # state lives outside the build folder (apt makes a folder there that only its own user reads)
  # and goes when the source is fetched.
  apt_dir=$(mktemp -d)
  trap 'rm -rf "$apt_dir"' EXIT
  mkdir -p "$apt_dir/sources" "$apt_dir/lists/partial"
  for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    if [ -f "$list" ]; then sed -n 's/^deb \(.*\)/deb-src \1/p' "$list"; fi
  done >"$apt_dir/sources/src.list"
  for list in /etc/apt/sources.list.d/*.sources; do
    if [ -f "$list" ]; then sed 's/^Types:.*/Types: deb-src/' "$list" && echo; fi
  done >"$apt_dir/sources/src.sources"
  apt_options=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt_dir/sources"
    -o Dir::State::Lists="$apt_dir/lists" -o Debug::NoLocking=1)
  apt-get "${apt_options[@]}" update -qq
  # The same source version as the native library the packer links.
  version=$(dpkg-query -W -f='${source:Version}' libbrotli-dev)
  rm -rf "$dir/work/brotli-src" && mkdir -p "$dir/work/brotli-src"
  (cd "$dir/work/brotli-src" && apt-get "${apt_options[@]}" source -qq "brotli=$version") \
    >"$dir/work/brotli-src.log" 2>&1 || {
    cat "$dir/work/brotli-src.log" >&2
    exit 1
  }
  source_dir=$(find "$dir/work/brotli-src" -mindepth 1 -maxdepth 1 -type d -name 'brotli-*' | head -1)
  cross_build "$source_dir" "$dir/work/brotli" -DBROTLI_DISABLE_TESTS=ON
fi

ln -sfn /usr/include/nlohmann "$prefix/include/nlohmann"

webview2="$dir/webview2"
if [ ! -f "$webview2/include/WebView2.h" ]; then
  echo "cross-deps: restoring the WebView2 SDK $webview2_version"
  restore="$dir/work/webview2-restore"
  mkdir -p "$restore"
  cat >"$restore/restore.csproj" <<CSPROJ
<Project Sdk="Microsoft.NET.Sdk">
  <PropertyGroup>
    <TargetFramework>net\$(BundledNETCoreAppTargetFrameworkVersion)</TargetFramework>
  </PropertyGroup>
  <ItemGroup>
    <PackageReference Include="Microsoft.Web.WebView2" Version="$webview2_version" />
  </ItemGroup>
</Project>
CSPROJ
  DOTNET_CLI_TELEMETRY_OPTOUT=1 DOTNET_NOLOGO=1 DOTNET_CLI_HOME="$restore" \
    dotnet restore "$restore/restore.csproj" --packages "$restore/packages" >"$restore.log" 2>&1 || {
    cat "$restore.log" >&2
    exit 1
  }
  package="$restore/packages/microsoft.web.webview2/$webview2_version/build/native"
  mkdir -p "$webview2/include"
  cp "$package/include/WebView2.h" "$webview2/include/"
  cp "$package/x64/WebView2Loader.dll" "$webview2/"
  # The header names <EventToken.h>; mingw-w64 ships it in lower case.
  echo '#include <eventtoken.h>' >"$webview2/include/EventToken.h"
fi
