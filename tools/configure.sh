#!/bin/sh
# Configures a build directory without filling the screen: CMake's output goes
# to BUILD_DIR/configure.log, and is shown in full when configuring fails.
#   sh tools/configure.sh BUILD_DIR [CMAKE_ARGUMENT...]
set -eu
cd "$(dirname "$0")/.."
dir=$1
shift
mkdir -p "$dir"
if ! cmake -S . -B "$dir" -G Ninja "$@" >"$dir/configure.log" 2>&1; then
    cat "$dir/configure.log" >&2
    echo "configuring $dir failed (log: $dir/configure.log)" >&2
    exit 1
fi
