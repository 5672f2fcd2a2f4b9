#!/usr/bin/env bash
# Sets up the machine, builds everything twice (optimised, and with
# AddressSanitizer and UndefinedBehaviorSanitizer) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh test
jobs=$(nproc)

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRAZITKO_WERROR=ON >/dev/null
cmake --build build/release -j"$jobs"

cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DRAZITKO_SANITIZE=ON -DRAZITKO_WERROR=ON >/dev/null
cmake --build build/sanitize -j"$jobs"

status=0
echo "== tests, sanitizer build"
ctest --test-dir build/sanitize --output-on-failure -j"$jobs" || status=1
echo "== tests, optimised build"
ctest --test-dir build/release --output-on-failure -j"$jobs" || status=1
exit $status
