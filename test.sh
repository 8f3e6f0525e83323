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
# The tests spend about half their time waiting (timers, local servers, child programs), so half
# as many again as there are processors run at once; under the sanitizers they work the whole time.
jobs=$(( $(nproc) * 3 / 2 ))
if [ "${SANITIZE:-0}" = "1" ]; then jobs=$(nproc); fi
ctest --test-dir "$build" --output-on-failure --parallel "$jobs" "$@"
