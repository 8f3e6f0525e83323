#!/usr/bin/env bash
# Installs what is missing, builds and runs every test, headless.
#   SANITIZE=1 ./test.sh   builds into build-asan/ with AddressSanitizer and UBSan.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh

build=build
extra=()
if [ "${SANITIZE:-0}" = "1" ]; then
  build=build-asan
  extra+=(-DPALIMO_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo)
fi

export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${extra[@]}"
cmake --build "$build" --parallel "$(nproc)"
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" "$@"
