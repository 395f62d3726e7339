# Sourced by the scripts that run the cross-built programs under Wine
# (tools/test-windows.sh, tools/test-windows-package.sh): a Wine of our own,
# in the build folder, so nothing of the user's ~/.wine is touched. No Mono
# or Gecko is offered, no debug chatter, and windows go to the null graphics
# driver, so no display is needed.
#   build=build-windows; . tools/wine-prefix.sh; prepare_wine_prefix
WINEPREFIX="$PWD/$build/wine"
WINEDEBUG=-all
WINEDLLOVERRIDES="mscoree,mshtml="
export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES

# Makes the prefix when it is missing, sets it up and starts Wine's
# services, with the standard streams on /dev/null: a Wine service that
# inherits a caller's pipe holds it open.
prepare_wine_prefix() {
    mkdir -p "$WINEPREFIX"
    # The settings are made every time: a prefix's registry files can be
    # written by a Wine server started before this, so that no file tells
    # a new prefix from one made before.
    (
        wine wineboot
        wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f
        # As on Windows, a leading dot hides nothing; only the hidden mark does.
        wine reg add 'HKCU\Software\Wine' /v ShowDotFiles /d Y /f
    ) </dev/null >/dev/null 2>&1
}
