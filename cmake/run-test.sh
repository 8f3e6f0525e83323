#!/usr/bin/env bash
# Runs one test program in a throw-away home, headless.
set -u
scratch=$(mktemp -d -t palimo-test.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home" "$scratch/runtime"
chmod 700 "$scratch/runtime"
export HOME="$scratch/home"
export XDG_RUNTIME_DIR="$scratch/runtime"
export XDG_CONFIG_HOME="$scratch/home/.config"
export XDG_DATA_HOME="$scratch/home/.local/share"
export XDG_CACHE_HOME="$scratch/home/.cache"
export TMPDIR="$scratch"
# PALIMO_TEST_PLATFORM=xcb runs on a real X server (under with-x-server.sh) instead.
export QT_QPA_PLATFORM="${PALIMO_TEST_PLATFORM:-offscreen}"
export QTWEBENGINE_DISABLE_SANDBOX=1
export QT_QUICK_BACKEND=software
export LC_ALL=C.UTF-8
# Under the sanitizers, ignore the one-off allocations of Qt's plugins (see lsan.supp).
# An absolute path: the programs a test starts may run in another folder.
here=$(cd "$(dirname "$0")" && pwd)
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$here/lsan.supp:print_suppressions=0}"
"$@"
