#!/bin/sh
# Installs, from Debian's packages, whatever building and testing Kalvorin
# needs and this machine lacks. Runs apt-get as root, or through sudo.
# Named sets add what one further task needs:
#   sh tools/install-deps.sh [package] [icons] | windows
# package: building, checking and installing the .deb; icons: rendering the
# icon's PNG sizes and the Windows icon; windows, instead of everything else:
# the cross-build for Windows, Wine to test it, NSIS and unzip to make and
# check its packages.
set -eu

# exfat-fuse and exfatprogs: an exFAT target through FUSE for the copy's
# fault tests (they mount one where the machine lets root do it); libfuse3-dev
# and pkg-config: the tests' own FUSE file system whose writes stall; fish: its
# completion of kalvorin-cli is tested beside bash's; openssh-server,
# openssh-client and sshfs: the network share of the tests and the benchmark
# (tests/support/posix/loopback-share.sh).
packages="cmake ninja-build g++ clang libclang-rt-dev qt6-base-dev qt6-translations-l10n \
libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev fonts-dejavu-core exfat-fuse exfatprogs libfuse3-dev \
pkg-config clang-format fish openssh-server openssh-client sshfs"
for set in "$@"; do
    case $set in
        package) packages="$packages dpkg-dev file lintian desktop-file-utils appstream xdg-utils" ;;
        icons) packages="$packages librsvg2-bin icoutils" ;;
        windows) packages="cmake ninja-build g++-mingw-w64-x86-64-posix googletest libcli11-dev wine wine64 nsis unzip" ;;
        *) echo "install-deps.sh: unknown set $set" >&2; exit 64 ;;
    esac
done

missing=""
for p in $packages; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    as_root=""
else
    as_root="sudo"
fi
echo "Installing:$missing"
$as_root apt-get update
DEBIAN_FRONTEND=noninteractive $as_root apt-get install -y --no-install-recommends $missing
