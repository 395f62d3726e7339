#!/bin/sh
# Installs what is missing, builds, and runs every test (the window's tests
# on Qt's offscreen platform, so no display is needed).
set -eu
cd "$(dirname "$0")/.."
sh tools/install-deps.sh
sh tools/build.sh
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j "$(nproc)"
