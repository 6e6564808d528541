#!/usr/bin/env bash
# kvprog for Windows: installs the cross compiler, Wine, NSIS and the tools
# (Debian's packages), fetches hidapi's source from Debian's archive, builds
# the GTK+ 2 stack from Debian's sources (scripts/windows-gtk-stack.sh, cached
# outside the clone), then cross-compiles into build/windows: kvprog.exe,
# kvprog-sim.exe, kvprog-cli.exe, kvprog-cli-sim.exe, the bundles, the NSIS
# installer and the portable .zip. Then it runs, under Wine: the command
# line's end-to-end tests and the platform layer's Windows tests (googletest
# built from Debian's source), and on Xvfb the window's cases (the window tests
# cross-built, real input, the installer).
# Usage: scripts/windows.sh [--build-only]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/windows
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

packages=(g++-mingw-w64-x86-64 wine wine64 dpkg-dev cmake ninja-build pkg-config python3 libgtest-dev
          libz-mingw-w64-dev meson libglib2.0-dev-bin gettext patch xz-utils nsis zip librsvg2-bin xvfb xauth xdotool
          imagemagick python3-fonttools fonts-liberation)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
updated=0
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  updated=1
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# hidapi's source and the GTK stack's as Debian ships them: apt-get source
# needs the archive's source lists.
if ! apt-get source --print-uris hidapi >/dev/null 2>&1; then
  sources=/etc/apt/sources.list.d/debian.sources
  if [ -f "$sources" ]; then
    # The same archive and suites as the binary packages, for sources.
    sed -e 's/^Types: deb$/Types: deb-src/' "$sources" | $sudo tee /etc/apt/sources.list.d/kvprog-deb-src.sources >/dev/null
  else
    grep -h '^deb ' /etc/apt/sources.list 2>/dev/null | sed 's/^deb /deb-src /' |
      $sudo tee /etc/apt/sources.list.d/kvprog-deb-src.list >/dev/null
  fi
  $sudo apt-get update -qq
fi
hidapi_parent=$build/hidapi-source
if ! ls -d "$hidapi_parent"/hidapi-*/windows >/dev/null 2>&1; then
  rm -rf "$hidapi_parent"
  mkdir -p "$hidapi_parent"
  (cd "$hidapi_parent" && apt-get source -qq hidapi >/dev/null)
fi
hidapi_source=$(ls -d "$hidapi_parent"/hidapi-*/ | head -n 1)
hidapi_source=${hidapi_source%/}

echo "== GTK+ 2 stack for Windows (at ${SECONDS} s)"
gtk_prefix=$("$root/scripts/windows-gtk-stack.sh" | tail -n 1)

echo "== windows cross build (at ${SECONDS} s)"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_WERROR=ON -DKV_LINE_TABLES=ON \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DKV_HIDAPI_SOURCE="$hidapi_source" \
  -DKV_GTK_PREFIX="$gtk_prefix" \
  "${launcher[@]}" >/dev/null
cmake --build "$build"

[ "${1:-}" = "--build-only" ] && exit 0

# The Linux build's kvprog-cli-sim reads the reference bytes (CI has just built it).
linux_cli=$root/build/normal/kvprog-cli-sim
if [ ! -x "$linux_cli" ]; then
  bash "$root/scripts/setup.sh"
  TARGET=kvprog-cli-sim "$root/scripts/build.sh" "$root/build/normal" -DKV_WERROR=ON
fi
# The command line's cases and the window's run side by side, each in a Wine
# prefix of its own (the command line's need no display): both mostly wait on
# Wine. The command line's report follows the window's.
echo "== the window and the command line under wine (at ${SECONDS} s)"
status=0
cli_report=$build/cli-under-wine.txt
python3 "$root/tests/windows/cli_under_wine.py" "$build" "$linux_cli" >"$cli_report" 2>&1 &
cli_cases=$!
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
  /usr/bin/python3 "$root/tests/windows/window_under_wine.py" "$build" || status=1
wait "$cli_cases" || status=1
echo "== the command line under wine"
cat "$cli_report"
echo "== windows done (at ${SECONDS} s)"
exit $status
