#!/bin/sh
# Configures and builds Kalvorin in build/ (Ninja, optimised, with tests).
set -eu
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build build
