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

# Makes the prefix on the first call and starts Wine's services, with the
# standard streams on /dev/null: a Wine service that inherits a caller's pipe
# holds it open.
prepare_wine_prefix() {
    mkdir -p "$WINEPREFIX"
    (
        fresh=true
        [ -f "$WINEPREFIX/system.reg" ] && fresh=false
        wine wineboot
        if $fresh; then
            wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f
            # As on Windows, a leading dot hides nothing; only the hidden mark does.
            wine reg add 'HKCU\Software\Wine' /v ShowDotFiles /d Y /f
        fi
    ) </dev/null >/dev/null 2>&1
}
