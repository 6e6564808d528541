#!/usr/bin/env bash
# Installs, on Debian 12 or later, whatever the build and the tests need and is missing.
# --packaging adds what building and checking the .deb needs (scripts/package.sh),
# --screenshots what scripts/screenshots.sh needs.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtk2.0-dev libhidapi-dev
  libgtest-dev libbenchmark-dev
  xvfb xauth fonts-dejavu-core fonts-liberation
  clang libclang-rt-dev
  librsvg2-bin
)
case "${1:-}" in
  --packaging) packages+=(dpkg-dev file lintian desktop-file-utils appstream man-db) ;;
  --screenshots) packages+=(imagemagick xdotool) ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
