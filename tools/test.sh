#!/usr/bin/env bash
# Sets up the machine, builds everything twice (optimised, and with
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs every test.
# The builds go to $BUILD_DIR/release and $BUILD_DIR/sanitize (BUILD_DIR is
# build unless set; tools/debian.sh sets one for each release).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh test
jobs=$(nproc)
b=${BUILD_DIR:-build}

cmake -S . -B "$b/release" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRAZITKO_WERROR=ON >/dev/null
cmake --build "$b/release" -j"$jobs"

cmake -S . -B "$b/sanitize" -DCMAKE_BUILD_TYPE=Debug -DRAZITKO_SANITIZE=ON -DRAZITKO_WERROR=ON >/dev/null
cmake --build "$b/sanitize" -j"$jobs"

status=0
echo "== tests, sanitizer build"
ctest --test-dir "$b/sanitize" --output-on-failure -j"$jobs" || status=1
echo "== tests, optimised build"
ctest --test-dir "$b/release" --output-on-failure -j"$jobs" || status=1
exit $status
