#!/usr/bin/env bash
# Builds the desktop host and runs it; arguments go to the host (default: 10 s, then the scene tree).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target velquarion
if [ $# -eq 0 ]; then set -- --seconds 10 --tree; fi
exec ./build/app/desktop/velquarion --assets assets "$@"
