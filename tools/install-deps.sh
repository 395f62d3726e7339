#!/bin/sh
# Installs, from Debian's packages, whatever building and testing Kalvorin
# needs and this machine lacks; or, given package names, whichever of those
# it lacks. Runs apt-get as root, or through sudo.
#   sh tools/install-deps.sh [PACKAGE...]
set -eu

# exfat-fuse and exfatprogs: an exFAT target through FUSE for the copy's
# fault tests (they mount one where the machine lets root do it).
packages="cmake ninja-build g++ clang libclang-rt-dev qt6-base-dev qt6-translations-l10n \
libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core exfat-fuse exfatprogs"
[ $# -gt 0 ] && packages="$*"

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
