#!/usr/bin/env bash
# Configures and builds one flavour: build.sh DIR [cmake options...]
# TARGET=name builds only that target.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1
shift
launcher=()
# Several checkouts on one machine rebuild the same files: share them when ccache is there.
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@" >/dev/null
cmake --build "$dir" ${TARGET:+--target "$TARGET"}
