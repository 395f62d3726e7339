#!/bin/sh
# Builds and runs the tests under the sanitizers, each in a build directory of
# its own: every test under AddressSanitizer with UndefinedBehaviorSanitizer,
# and the tests labelled "threaded" (a pass on a worker thread, or the window
# meeting one) under ThreadSanitizer. Any report fails the run.
#   sh tools/sanitize.sh [address|thread]   (both when not named)
set -eu
cd "$(dirname "$0")/.."
sh tools/install-deps.sh

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:strict_string_checks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$PWD/tools/sanitizer/lsan.supp:print_suppressions=0"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tools/sanitizer/tsan.supp"

# run KIND SANITIZERS [LABEL]: builds (the programs of the tests labelled
# LABEL, or all) and runs their tests.
run() {
    kind=$1 sanitizers=$2 label=${3:-}
    echo "== $kind: $sanitizers${label:+ (tests labelled $label)}"
    sh tools/configure.sh "build-$kind" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALVORIN_SANITIZE="$sanitizers"
    if [ -z "$label" ]; then
        cmake --build "build-$kind"
        ctest --test-dir "build-$kind" --output-on-failure -j "$(nproc)"
    else
        cmake --build "build-$kind" --target "${label}_tests"
        ctest --test-dir "build-$kind" --output-on-failure -j "$(nproc)" -L "^$label\$"
    fi
}

case "${1:-both}" in
    address) run asan address,undefined ;;
    thread) run tsan thread threaded ;;
    both)
        run asan address,undefined
        run tsan thread threaded
        ;;
    *) echo "usage: sh tools/sanitize.sh [address|thread]" >&2; exit 64 ;;
esac
