#!/bin/sh
# Makes the Windows zip and installer from the cross-build in build-windows/
# and tries them under Wine as a user would: the zip's contents; a silent
# install with the window's Start-menu entry; the installed programs'
# version resources and the window's icon; the installed kalvorin-cli.exe
# (its version, a small copy of a Cyrillic name); a silent uninstall, after which nothing of it may
# be left: no install folder, no Start-menu folder, no registry key; and an
# install into a folder of the user's choice, after whose uninstall the
# folders the installer made are gone and those it found are kept; the
# folder verb of Explorer written and removed; and installs done twice (into
# the same folder, from the default into another, and back), after which one
# Kalvorin is installed and its uninstall leaves nothing.
#   sh tools/test-windows-package.sh
set -eu
cd "$(dirname "$0")/.."
sh tools/install-deps.sh windows

build=build-windows
. tools/wine-prefix.sh
# Wine turns the arguments and the file names it is given into UTF-16 by the
# locale's character set.
LC_ALL=C.UTF-8
export LC_ALL

cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
    -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build"
# Each Wine program runs to its end with no server kept waiting, so that
# `wineserver -w` returns once everything started has finished.
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
wineserver -k >/dev/null 2>&1 || true
prepare_wine_prefix

fail() {
    echo "test-windows-package.sh: $*" >&2
    exit 1
}

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name="kalvorin-$version-win64"
programs="kalvorin.exe kalvorin-cli.exe"
rm -f "$build/$name.zip" "$build/$name.exe"
(cd "$build" && cpack >/dev/null)

echo "== $name.zip"
unzip -Z1 "$build/$name.zip" >"$build/zip-contents"
for file in README.md LICENSE.txt $(printf 'bin/%s ' $programs); do
    grep -qx "$name/$file" "$build/zip-contents" || fail "$file is not in the zip"
done

echo "== install $name.exe"
drive_c="$WINEPREFIX/drive_c"
installed="$drive_c/Program Files/Kalvorin"
start_menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Kalvorin"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kalvorin'
maker_key='Software\The Kalvorin developers'
# A run of an earlier failed test is taken away first.
[ -f "$installed/uninstall.exe" ] && wine "$installed/uninstall.exe" /S && wineserver -w
rm -rf "$installed" "$drive_c/package-test"

wine "$build/$name.exe" /S
for file in README.md LICENSE.txt uninstall.exe $(printf 'bin/%s ' $programs); do
    [ -f "$installed/$file" ] || fail "$file was not installed"
done
for link in Kalvorin.lnk "Kalvorin command line.lnk" Uninstall.lnk; do
    [ -f "$start_menu/$link" ] || fail "no Start-menu entry $link"
done
wine reg query "$uninstall_key" /v DisplayVersion 2>/dev/null | grep -q "$version" ||
    fail "no uninstall entry of version $version"
# The registry key KEY with its values, as UTF-8 text: exported as UTF-16,
# as reg writes its own files (its output to a pipe shows Russian text in
# the locale's code page).
registry_text() {
    rm -f "$build/exported.reg"
    wine reg export "$1" "$(winepath -w "$build/exported.reg")" /y >/dev/null 2>&1 || return 1
    iconv -f UTF-16 -t UTF-8 "$build/exported.reg" | tr -d '\r'
}

# Explorer's folder verb, on a folder and on a folder's background.
for verb in 'HKLM\Software\Classes\Directory\shell\Kalvorin' \
    'HKLM\Software\Classes\Directory\Background\shell\Kalvorin'; do
    registry_text "$verb" >"$build/verb.txt" || fail "no folder verb under $verb"
    grep -qx '@="Открыть в Kalvorin"' "$build/verb.txt" ||
        fail "the folder verb under $verb is not \"Открыть в Kalvorin\": $(cat "$build/verb.txt")"
    grep -qF '@="\"C:\\Program Files\\Kalvorin\\bin\\kalvorin.exe\" \"%' "$build/verb.txt" ||
        fail "the folder verb under $verb does not start the installed kalvorin.exe: $(cat "$build/verb.txt")"
done

# Explorer's properties of the programs: their version, and the window's icon.
for program in $programs; do
    x86_64-w64-mingw32-windres --input "$installed/bin/$program" --output-format rc >"$build/resources.rc"
    grep -q "FILEVERSION $(echo "$version" | sed 's/\./, /g')\$" "$build/resources.rc" ||
        fail "the installed $program carries no version $version"
done
x86_64-w64-mingw32-windres --input "$installed/bin/kalvorin.exe" --output-format rc | grep -q "RT_GROUP_ICON" ||
    fail "the installed kalvorin.exe carries no icon"

wine "$installed/bin/kalvorin-cli.exe" --version | grep -q "$version" ||
    fail "the installed kalvorin-cli.exe does not tell version $version"
mkdir -p "$drive_c/package-test/source" "$drive_c/package-test/target"
printf 'снимок' >"$drive_c/package-test/source/Мой Файл.TXT"
wine "$installed/bin/kalvorin-cli.exe" copy 'C:\package-test\source' 'C:\package-test\target' >/dev/null ||
    fail "the installed kalvorin-cli.exe failed to copy"
[ "$(ls "$drive_c/package-test/target")" = "moj_fajl.txt" ] ||
    fail "the installed copy gave: $(ls "$drive_c/package-test/target")"
cmp -s "$drive_c/package-test/source/Мой Файл.TXT" "$drive_c/package-test/target/moj_fajl.txt" ||
    fail "the copied content differs"
rm -rf "$drive_c/package-test"

echo "== uninstall"
# The uninstaller runs from a copy of itself in the temporary folder, so
# that it can delete its own file, and returns at once: wait for Wine to go
# idle.
wine "$installed/uninstall.exe" /S
wineserver -w
[ ! -e "$installed" ] || fail "left behind: $(find "$installed")"
[ ! -e "$start_menu" ] || fail "left behind: $(find "$start_menu")"
# Nothing of Kalvorin may be left in the registry, and no folder anywhere.
expect_nothing_left() {
    for key in "$uninstall_key" "HKLM\\$maker_key" "HKCU\\$maker_key" \
        'HKLM\Software\Classes\Directory\shell\Kalvorin' \
        'HKLM\Software\Classes\Directory\Background\shell\Kalvorin'; do
        if wine reg query "$key" >/dev/null 2>&1; then
            fail "$1: left behind: the registry key $key"
        fi
    done
    [ ! -e "$installed" ] || fail "$1: left behind: $(find "$installed")"
    [ ! -e "$start_menu" ] || fail "$1: left behind: $(find "$start_menu")"
}
expect_nothing_left "uninstall"

echo "== install into a folder of the user's choice, and uninstall"
# The uninstaller removes the folders the installer made, and no other.
chosen="$drive_c/Программы"
kept="$drive_c/Свои"
rm -rf "$chosen" "$kept"
mkdir "$kept"
for folder in 'C:\Программы\Новые\Kalvorin' 'C:\Свои\Kalvorin'; do
    wine "$build/$name.exe" /S "/D=$folder"
    wineserver -w
    installed_there="$drive_c/$(printf %s "${folder#C:\\}" | tr '\\' /)"
    [ -f "$installed_there/bin/kalvorin.exe" ] || fail "nothing was installed into $folder"
    wine "$installed_there/uninstall.exe" /S
    wineserver -w
done
[ ! -e "$chosen" ] || fail "left behind: $(find "$chosen")"
[ -d "$kept" ] || fail "the uninstaller removed $kept, which it had not made"
rm -rf "$kept"

# One Kalvorin at a time: installing again, into the same folder or another,
# first removes the one installed before, and the last uninstall leaves
# nothing, whatever the order.
install_at() {
    if [ "$1" = default ]; then wine "$build/$name.exe" /S; else wine "$build/$name.exe" /S "/D=$1"; fi
    wineserver -w
}
# (Wine quotes an argument that holds a space, and the installer takes no
# quoted /D=, so these folders have none.)
same='C:\Мои_программы\Новая_папка\Kalvorin'
other='C:\Другая\Kalvorin'
# The folder a silent install into FOLDER (or "default") fills, seen from here.
folder_of() {
    if [ "$1" = default ]; then
        printf %s "$installed"
    else
        printf %s "$drive_c/${1#C:\\}" | tr '\\' /
    fi
}
for order in "$same|$same" "default|$other" "$other|default"; do
    first=${order%|*}
    second=${order#*|}
    echo "== install into $first, then into $second"
    install_at "$first"
    install_at "$second"
    last=$(folder_of "$second")
    if [ "$first" != "$second" ]; then
        earlier=$(folder_of "$first")
        [ ! -e "$earlier" ] || fail "$order: the earlier install is left: $(find "$earlier")"
    fi
    [ -f "$last/bin/kalvorin.exe" ] || fail "$order: nothing was installed the second time"
    if [ "$second" = default ]; then last_folder='C:\Program Files\Kalvorin'; else last_folder=$second; fi
    registry_text "$uninstall_key" | grep -qF "\"UninstallString\"=\"\\\"$(printf %s "$last_folder" | sed 's/\\/\\\\/g')" ||
        fail "$order: the installed programs' list does not name the last install"
    wine "$last/uninstall.exe" /S
    wineserver -w
    expect_nothing_left "$order"
    for made in "$drive_c/Мои_программы" "$drive_c/Другая"; do
        [ ! -e "$made" ] || fail "$order: left behind: $(find "$made")"
    done
done
echo "test-windows-package.sh: the zip, the installer and the uninstaller work"
