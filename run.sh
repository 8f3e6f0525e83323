#!/usr/bin/env bash
# Installs what is missing, builds (Release, into build/) and starts the reader.
#   ./run.sh [FILE]
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --parallel "$(nproc)"
if [ ! -x build/bin/palimo ]; then
  echo "The reader is not built yet: build/bin/palimo does not exist."
  exit 0
fi
# Chromium's sandbox cannot run as root; only then does the web view go without it.
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
args=()
if [ $# -gt 0 ]; then args+=("$(realpath "$1")"); fi
exec build/bin/palimo "${args[@]}"
