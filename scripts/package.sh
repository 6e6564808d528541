#!/usr/bin/env bash
# Builds the .deb and checks it: installs what is missing, builds a release
# build in build/package, checks a staged `cmake --install`, makes the .deb
# with CPack, checks its contents the same way and runs lintian on it.
# The package is left in build/package/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/package

"$root/scripts/setup.sh" --packaging

echo "== release build (at ${SECONDS} s)"
# Debian's own compiler and linker flags: hardening (stack protector,
# fortified functions, read-only relocations, immediate binding), and its -O2:
# CMake's Release would add -O3 after it.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# Only what is shipped: no tests, benchmarks or programs on the simulated device.
"$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DKV_TESTS=OFF -DKV_BENCH=OFF -DKV_SIM_PROGRAMS=OFF \
  -DKV_WERROR=ON -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"

echo "== staged install (at ${SECONDS} s)"
"$root/packaging/check-install.sh" --strict --install "$build"

echo "== .deb (at ${SECONDS} s)"
rm -f "$build"/kvprog_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/kvprog_*.deb)
dpkg-deb --field "$deb"
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
"$root/packaging/check-install.sh" --strict "$unpacked/usr"

echo "== lintian (at ${SECONDS} s)"
# Errors fail the build; warnings are shown.
lintian --fail-on error --allow-root --tag-display-limit 0 "$deb"
echo "package: $deb (at ${SECONDS} s)"
