#!/usr/bin/env bash
# Installs what is missing, builds the tool (RelWithDebInfo, in build/) and starts it.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh build
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDUNMARCH_TESTS=OFF >/dev/null
cmake --build build --target visage
exec build/visage "$@"
