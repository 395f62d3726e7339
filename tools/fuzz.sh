#!/bin/sh
# Builds the fuzz targets with clang in build-fuzz/ (under AddressSanitizer
# and UndefinedBehaviorSanitizer) and runs each for SECONDS, 30 unless
# given, on a copy of its corpus fuzz/corpus/<name>/. What a run finds
# stays in build-fuzz/run/<name>/, never in the repository. A crash, a hang
# or a broken rule fails the script and names the input that shows it.
#   sh tools/fuzz.sh [SECONDS]
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-30}
sh tools/install-deps.sh

names=$(for dir in fuzz/corpus/*/; do basename "$dir"; done)

sh tools/configure.sh build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DKALVORIN_BUILD_FUZZERS=ON -DKALVORIN_BUILD_UI=OFF -DKALVORIN_BUILD_TESTS=OFF \
    -DKALVORIN_SANITIZE=address,undefined
# shellcheck disable=SC2046 # one target per name
cmake --build build-fuzz --target $(for name in $names; do echo "fuzz_$name"; done)

export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:strict_string_checks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

failed=""
for name in $names; do
    run="build-fuzz/run/$name"
    rm -rf "$run"
    mkdir -p "$run/corpus" "$run/found"
    cp -R "fuzz/corpus/$name/." "$run/corpus/"
    echo "== fuzz_$name: $seconds s"
    if build-fuzz/fuzz/fuzz_$name -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$run/found/" "$run/corpus" >"$run/log" 2>&1; then
        grep -E '^stat::(number_of_executed_units|new_units_added)' "$run/log" || true
    else
        grep -E 'Broken rule|ERROR|runtime error|SUMMARY' "$run/log" | head -n 5
        echo "  whole log: $run/log"
        for input in "$run"/found/*; do
            [ -e "$input" ] || continue
            echo "reproducer: $input"
            echo "  replay: build-fuzz/fuzz/fuzz_$name $input"
            echo "  once mended, keep it as fuzz/corpus/$name/<what it shows>"
        done
        failed="$failed fuzz_$name"
    fi
done

if [ -n "$failed" ]; then
    echo "fuzzing failed:$failed (logs in build-fuzz/run/)" >&2
    exit 1
fi
echo "fuzzing: no fault found"
