#!/bin/sh
# Builds and runs the tests under the sanitizers, each in a build directory of
# its own: every test under AddressSanitizer with UndefinedBehaviorSanitizer,
# and the tests that run a pass on a worker thread under ThreadSanitizer. Any
# report fails the run.
#   sh tools/sanitize.sh [address|thread]   (both when not named)
set -eu
cd "$(dirname "$0")/.."
sh tools/install-deps.sh

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:strict_string_checks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$PWD/tools/sanitizer/lsan.supp:print_suppressions=0"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tools/sanitizer/tsan.supp"

# The tests in which a pass runs on a worker thread, or the window meets one:
# their programs, and the test names ctest knows them by.
threaded_programs="copyrun_directory_pass_test copyrun_run_start_test window_copy_run_test \
window_run_host_test log_pane_test keyboard_and_screen_reader_test"
threaded_tests='DirectoryPass|RunStart|window_copy_run|window_run_host|log_pane|keyboard_and_screen_reader'

# run KIND SANITIZERS [PROGRAM...]: builds (the named programs, or all) and
# runs their tests.
run() {
    kind=$1 sanitizers=$2
    shift 2
    echo "== $kind: $sanitizers"
    cmake -S . -B "build-$kind" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DKALVORIN_SANITIZE="$sanitizers" >/dev/null
    if [ $# -eq 0 ]; then
        cmake --build "build-$kind"
        ctest --test-dir "build-$kind" --output-on-failure -j "$(nproc)"
    else
        cmake --build "build-$kind" --target "$@"
        ctest --test-dir "build-$kind" --output-on-failure -j "$(nproc)" -R "$threaded_tests"
    fi
}

case "${1:-both}" in
    address) run asan address,undefined ;;
    thread) run tsan thread $threaded_programs ;;
    both)
        run asan address,undefined
        run tsan thread $threaded_programs
        ;;
    *) echo "usage: sh tools/sanitize.sh [address|thread]" >&2; exit 64 ;;
esac
