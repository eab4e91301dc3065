#!/usr/bin/env bash
# Builds and runs every test twice: an optimised build, and a debug build
# under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"

run_suite() {
    local dir="$1"; shift
    cmake -S . -B "$dir" "$@"
    cmake --build "$dir" -j"$jobs"
    ctest --test-dir "$dir" --output-on-failure -j"$jobs"
}

run_suite build -DCMAKE_BUILD_TYPE=Release
ASAN_OPTIONS=detect_leaks=0 run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DTAVILON_SANITIZE=address,undefined
