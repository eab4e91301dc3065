#!/usr/bin/env bash
# Checks the formatting of every tracked source file, then builds and runs
# every test twice: an optimised build (GCC, as the README builds the
# plug-in), and a debug build under AddressSanitizer and
# UndefinedBehaviorSanitizer (clang); then the sanitizer stages below.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"

# Each stage starts with its name and the minutes and seconds since the run
# began, so that a slow stage shows in the log.
stage() {
    printf '\n=== %s (at %d:%02d)\n' "$1" $((SECONDS / 60)) $((SECONDS % 60))
}

stage "formatting"

# Formatting: every tracked C++ file as .clang-format describes it (Debian's
# clang-format 14); a misformatted file fails the run with its lines listed.
# Outside a git checkout, the same files found in the source folders.
list_sources() {
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git ls-files -z '*.cpp' '*.h' '*.inl'
    else
        find bench editor engine plugin resources tests -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.inl' \) -print0
    fi
}
list_sources | xargs -0 clang-format-14 --dry-run -Werror

run_suite() {
    local dir="$1"; shift
    cmake -S . -B "$dir" "$@"
    cmake --build "$dir" -j"$jobs"
    ctest --test-dir "$dir" --output-on-failure -j"$jobs"
}

stage "optimised build and tests"
run_suite build -DCMAKE_BUILD_TYPE=Release

# The debug build is compiled with clang, which compiles it in about half
# GCC's time and starts each sanitized test binary faster; the optimised
# build above keeps GCC, the README's compiler.
stage "debug build and tests under AddressSanitizer and UndefinedBehaviorSanitizer"
CC=clang CXX=clang++ ASAN_OPTIONS=detect_leaks=0 run_suite build-asan -DCMAKE_BUILD_TYPE=Debug -DTAVILON_SANITIZE=address,undefined

# ThreadSanitizer: the audio-path stress test alone (audio loop, automation
# and the type timer on threads of their own), built with clang at -O1 like
# the stages below. Only that test's binary and the code it links are built.
stage "ThreadSanitizer"
CC=clang CXX=clang++ cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
    -DTAVILON_SANITIZE=thread -DTAVILON_TSAN_TESTS=ON
cmake --build build-tsan -j"$jobs" --target audio_path_stress_tests
ctest --test-dir build-tsan -R AudioPathStress --no-tests=error --output-on-failure

# RealtimeSanitizer: the real-time tests alone, built with clang 22. The
# processor's processBlock and setParameter run in real-time contexts, where
# any allocation, lock, wait or system call ends the run with its stack.
stage "RealtimeSanitizer"
CC=clang-22 CXX=clang++-22 cmake -S . -B build-rtsan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
    -DTAVILON_RTSAN_TESTS=ON
cmake --build build-rtsan -j"$jobs" --target rtsan_tests
ctest --test-dir build-rtsan --no-tests=error --output-on-failure -j"$jobs"

# Fuzzing: the state and preset-file readers, and file and folder names made,
# listed, shown and loaded, under libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer, built with clang, each target run for 60 seconds
# (all at once) from the seeds in tests/fuzz/corpus; an input that takes
# longer than 20 seconds counts as a failure. The name fuzzer's input is two
# names, so it needs no long inputs. Leaks are not looked for: fontconfig,
# which the name fuzzer reaches when it draws, keeps its caches to the end.
run_fuzzers() {
    local dir=build-fuzz
    CC=clang CXX=clang++ cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
        -DTAVILON_SANITIZE=fuzzer-no-link,address,undefined
    cmake --build "$dir" -j"$jobs" --target state_fuzzer preset_fuzzer name_fuzzer
    local name pid pids=() failed=0
    for name in state preset name; do
        mkdir -p "$dir/corpus-$name"
        ASAN_OPTIONS=detect_leaks=0 "$dir/tests/fuzz/${name}_fuzzer" -max_total_time=60 -timeout=20 -max_len="$([ "$name" = name ] && echo 600 || echo 12000)" \
            -detect_leaks=0 -dict=tests/fuzz/dalvex.dict \
            -artifact_prefix="$dir/$name-" "$dir/corpus-$name" "tests/fuzz/corpus/$name" >"$dir/$name.log" 2>&1 &
        pids+=($!)
    done
    for pid in "${pids[@]}"; do
        wait "$pid" || failed=1
    done
    # On a failure the log's end holds the report and the crashing input's file.
    tail -n "$([ "$failed" -eq 0 ] && echo 3 || echo 80)" "$dir/state.log" "$dir/preset.log" "$dir/name.log"
    return "$failed"
}
stage "fuzzing"
run_fuzzers
stage "done"
