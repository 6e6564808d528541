#!/usr/bin/env bash
# Configures and builds one flavour: build.sh DIR [cmake options...]
# TARGET=name builds only that target.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1
shift
launcher=()
# Several checkouts on one machine rebuild the same files: share them when ccache is there.
# The precompiled headers are cached too once ccache overlooks what they cannot
# change: their macros, time stamps, and the header just made being new.
ccache_launcher="env;CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime;ccache"
command -v ccache >/dev/null &&
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER="$ccache_launcher" -DCMAKE_CXX_COMPILER_LAUNCHER="$ccache_launcher")
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@" >/dev/null
cmake --build "$dir" ${TARGET:+--target "$TARGET"}
