#!/bin/sh
# Builds the Debian package from build/ and checks it as a distribution
# would: the desktop entry, the AppStream metadata and the package under
# their standard validators; then installs it with its dependencies, tries
# the installed programs (a version, a small copy), checks that the folder
# actions are in place and that the desktop's default program for folders is
# the one it was, removes it again and checks that nothing of it is left.
set -eu
cd "$(dirname "$0")/.."
sh tools/install-deps.sh package
sh tools/build.sh >/dev/null

if dpkg-query -W -f='${Status}' kalvorin 2>/dev/null | grep -q "ok installed"; then
    echo "test-package.sh: kalvorin is installed on this machine already; remove it first" >&2
    exit 1
fi
if [ "$(id -u)" -eq 0 ]; then
    as_root=""
else
    as_root="sudo"
fi

echo "== validators"
desktop-file-validate data/io.github.kalvorin.Kalvorin.desktop
appstreamcli validate --no-net data/io.github.kalvorin.Kalvorin.metainfo.xml
rm -f build/kalvorin_*.deb
(cd build && cpack -G DEB >/dev/null)
deb=$(echo "$PWD"/build/kalvorin_*.deb)
lintian --fail-on error --tag-display-limit 0 "$deb" 2>/dev/null

# The value of KEY in GROUP of a desktop-entry-style FILE, or nothing.
entry_value() {
    awk -v group="[$2]" -v key="$3" '
        /^\[/ { in_group = ($0 == group); next }
        in_group && index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }' "$1"
}
# Fails with MESSAGE unless ACTUAL is EXPECTED.
expect() {
    [ "$1" = "$2" ] || { echo "$3: '$1', not '$2'" >&2; exit 1; }
}

echo "== install $(basename "$deb")"
# A desktop with no default program for folders takes the first program that
# claims them: installing must leave that choice as it was.
folder_program_before=$(xdg-mime query default inode/directory)
work=$(mktemp -d)
cleanup() {
    rm -rf "$work"
    if dpkg-query -W -f='${Status}' kalvorin 2>/dev/null | grep -q "ok installed"; then
        DEBIAN_FRONTEND=noninteractive $as_root apt-get purge -y -qq kalvorin >/dev/null
    fi
}
trap cleanup EXIT
DEBIAN_FRONTEND=noninteractive $as_root apt-get install -y -qq --no-install-recommends "$deb" >/dev/null
dpkg -L kalvorin >"$work/files"

version=$(/usr/bin/kalvorin-cli --version)
echo "$version" | grep -q "0\.1\.0\.22" || { echo "unexpected version: $version" >&2; exit 1; }
QT_QPA_PLATFORM=offscreen /usr/bin/kalvorin --version | grep -q "0\.1\.0\.22"
for program in /usr/bin/kalvorin /usr/bin/kalvorin-cli; do
    if readelf -d "$program" | grep -q -E "RPATH|RUNPATH"; then
        echo "$program carries a RUNPATH" >&2
        exit 1
    fi
done

mkdir "$work/source" "$work/target"
printf 'снимок' >"$work/source/Мой Файл.TXT"
/usr/bin/kalvorin-cli copy "$work/source" "$work/target" >"$work/log"
[ "$(ls "$work/target")" = "moj_fajl.txt" ] || { echo "the installed copy gave: $(ls "$work/target")" >&2; exit 1; }
cmp -s "$work/source/Мой Файл.TXT" "$work/target/moj_fajl.txt"

echo "== desktop"
entry=/usr/share/applications/io.github.kalvorin.Kalvorin.desktop
expect "$(entry_value "$entry" "Desktop Entry" MimeType)" "" "the desktop entry claims the types"
expect "$(entry_value "$entry" "Desktop Entry" Exec)" "kalvorin %F" "the desktop entry runs"
expect "$(xdg-mime query default inode/directory)" "$folder_program_before" "the default program for folders is now"
# The file managers' own actions on folders run the installed window with
# every folder selected.
service_menu=/usr/share/kio/servicemenus/io.github.kalvorin.Kalvorin.desktop
expect "$(entry_value "$service_menu" "Desktop Entry" Type)" "Service" "the service menu's type"
expect "$(entry_value "$service_menu" "Desktop Entry" MimeType)" "inode/directory;" "the service menu is for"
action=$(entry_value "$service_menu" "Desktop Entry" Actions)
expect "$(entry_value "$service_menu" "Desktop Action ${action%;}" Name)" "Open with Kalvorin" "the service menu offers"
expect "$(entry_value "$service_menu" "Desktop Action ${action%;}" Exec)" "kalvorin %F" "the service menu runs"
nemo_action=/usr/share/nemo/actions/io.github.kalvorin.Kalvorin.nemo_action
expect "$(entry_value "$nemo_action" "Nemo Action" Name)" "Open with Kalvorin" "the Nemo action offers"
expect "$(entry_value "$nemo_action" "Nemo Action" Exec)" "kalvorin %F" "the Nemo action runs"
expect "$(entry_value "$nemo_action" "Nemo Action" Extensions)" "dir;" "the Nemo action is for"
expect "$(command -v kalvorin)" /usr/bin/kalvorin "the actions' program is"

echo "== remove"
DEBIAN_FRONTEND=noninteractive $as_root apt-get purge -y -qq kalvorin >/dev/null
left=""
while IFS= read -r path; do
    # Directories such as /usr/bin are shared with other packages; every
    # file of the package, and its own documentation folder, must be gone.
    if [ -e "$path" ] && { [ ! -d "$path" ] || [ "$path" = /usr/share/doc/kalvorin ]; }; then
        left="$left $path"
    fi
done <"$work/files"
if [ -n "$left" ]; then
    echo "left behind after removal:$left" >&2
    exit 1
fi
echo "package: built, validated, installed, tried and removed cleanly"
