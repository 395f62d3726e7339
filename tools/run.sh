#!/bin/sh
# Installs what is missing, builds, and starts the window.
set -eu
cd "$(dirname "$0")/.."
sh tools/install-deps.sh
sh tools/build.sh
exec ./build/ui/qt/kalvorin
