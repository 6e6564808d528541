#!/usr/bin/env bash
# Installs what is missing, builds, and starts kvprog-sim: the program talking to
# a simulated KV512. Arguments go to the program (for example --lang pl).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
TARGET=kvprog-sim "$root/scripts/build.sh" "$root/build/normal"
exec "$root/build/normal/kvprog-sim" "$@"
