#!/bin/sh
# Cross-builds Kalvorin for 64-bit Windows with mingw-w64 in build-windows/
# and runs there, under Wine, every test that can run on Windows. Installs
# what is missing first. The programs are linked statically: each .exe runs
# on Windows as it is.
#   sh tools/test-windows.sh
set -eu
cd "$(dirname "$0")/.."
sh tools/install-deps.sh windows

build=build-windows
# A Wine of our own, in the build folder: nothing of the user's ~/.wine is
# touched. No Mono or Gecko is offered, no debug chatter, and windows go to
# the null graphics driver, so no display is needed.
WINEPREFIX="$PWD/$build/wine"
WINEDEBUG=-all
WINEDLLOVERRIDES="mscoree,mshtml="
export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES

cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=Release -DKALVORIN_BUILD_UI=OFF >/dev/null

# Wine's server and services start before anything runs a test program
# (ctest lists each program's tests by running it), with their standard
# streams on /dev/null: started from ctest they would hold its pipes open,
# and each test would wait for them. The first start makes the prefix. The
# build needs no Wine, so both go on at once.
mkdir -p "$WINEPREFIX"
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
(
    fresh=true
    [ -f "$WINEPREFIX/system.reg" ] && fresh=false
    wineserver -p || true  # one already running for this prefix serves as well
    wine wineboot
    if $fresh; then
        wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f
        # As on Windows, a leading dot hides nothing; only the hidden mark does.
        wine reg add 'HKCU\Software\Wine' /v ShowDotFiles /d Y /f
    fi
) </dev/null >/dev/null 2>&1 &
wine_ready=$!

cmake --build "$build"
if ! wait "$wine_ready"; then
    echo "test-windows.sh: Wine could not be started in $WINEPREFIX" >&2
    exit 1
fi
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
