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
. tools/wine-prefix.sh

sh tools/configure.sh "$build" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=Release

# A full disk for the fault tests: a small tmpfs, which only root may mount
# (the tests that need it skip without it), reached from Wine through Z:.
small_disk="$PWD/$build/small-disk"
small_disk_mounted=false
# A read-only volume for the dry run's tests, its root marked read-only too
# (Wine reports no read-only volume, but shows the mark as the directory's
# security).
read_only_disk="$PWD/$build/read-only-disk"
read_only_disk_mounted=false
finish() {
    wineserver -k >/dev/null 2>&1 || true
    if $small_disk_mounted; then
        umount "$small_disk" 2>/dev/null || umount -l "$small_disk" 2>/dev/null || true
    fi
    if $read_only_disk_mounted; then
        umount "$read_only_disk" 2>/dev/null || umount -l "$read_only_disk" 2>/dev/null || true
    fi
}
trap finish EXIT
trap 'exit 130' INT  # a stopped script still cleans up
trap 'exit 143' TERM
unset KALVORIN_FULL_DISK
if [ "$(id -u)" -eq 0 ] && mkdir -p "$small_disk" &&
    mount -t tmpfs -o size=2560k,mode=0755 kalvorin-small-disk "$small_disk" 2>/dev/null; then
    small_disk_mounted=true
    KALVORIN_FULL_DISK="Z:$(printf %s "$small_disk" | tr / '\\')"
    export KALVORIN_FULL_DISK
fi
unset KALVORIN_READ_ONLY_DISK
if [ "$(id -u)" -eq 0 ] && mkdir -p "$read_only_disk" &&
    mount -t tmpfs -o ro,size=64k,mode=0555 kalvorin-read-only-disk "$read_only_disk" 2>/dev/null; then
    read_only_disk_mounted=true
    KALVORIN_READ_ONLY_DISK="Z:$(printf %s "$read_only_disk" | tr / '\\')"
    export KALVORIN_READ_ONLY_DISK
fi

# Wine's server and services start before anything runs a test program
# (ctest lists each program's tests by running it), the server kept running
# between them; started from ctest they would hold its pipes open, and each
# test would wait for them. They start once the build is done: a prefix
# made beside a busy build was once left without its devices, and the
# first program then failed to start.
cmake --build "$build"
mkdir -p "$WINEPREFIX"
wineserver -p </dev/null >/dev/null 2>&1 || true  # one already running for this prefix serves as well
prepare_wine_prefix
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
