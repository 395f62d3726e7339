# What `cpack` makes in the Windows cross-build: a zip to unpack anywhere and
# an installer built by NSIS's makensis, with a Start-menu folder, an entry in
# the system's list of installed programs and an uninstaller that removes
# everything it put there. The installed tree: bin\ with the programs, the
# README and the license beside it.

set(CPACK_GENERATOR ZIP NSIS)
# The NSIS lines below hold backslashes and quotes, which must reach
# makensis as written.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Kalvorin)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Kalvorin)
set(CPACK_NSIS_PACKAGE_NAME Kalvorin)
set(CPACK_NSIS_DISPLAY_NAME Kalvorin)
set(CPACK_NSIS_UNINSTALL_NAME uninstall)
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
# makensis makes a 32-bit installer unless told otherwise; the programs are
# 64-bit, and a 64-bit installer writes the registry's 64-bit view, where the
# system looks for a 64-bit program's uninstall entry.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")

# The window gets the Start-menu entry and gives the installed program its
# icon. The command line gets one too: a console opened in bin\,
# kalvorin-cli's usage shown.
if(TARGET kalvorin)
  set(CPACK_PACKAGE_EXECUTABLES kalvorin Kalvorin)
  set(CPACK_NSIS_INSTALLED_ICON_NAME "bin\\kalvorin.exe")
endif()
set(kalvorin_cli_link "Kalvorin command line.lnk")
set(CPACK_NSIS_CREATE_ICONS_EXTRA
    "  SetOutPath \"$INSTDIR\\bin\"
  CreateShortCut \"$SMPROGRAMS\\$STARTMENU_FOLDER\\${kalvorin_cli_link}\" \"$SYSDIR\\cmd.exe\" \"/K kalvorin-cli.exe --help\"
  SetOutPath \"$INSTDIR\"")
# The installer makes the folders of the install folder that are not there
# yet (C:\Программы of /D=C:\Программы\Kalvorin); the uninstaller removes
# those, once empty, and no other. Which folder was the first made is noted
# before anything is installed (this slot of the template comes before the
# installing section, and is free without components), kept in the
# program's uninstall key and read back before that key goes.
set(kalvorin_uninstall_key "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\${CPACK_PACKAGE_INSTALL_REGISTRY_KEY}")
set(CPACK_NSIS_INSTALLATION_TYPES
    "!include FileFunc.nsh
Var FirstFolderMade
Section \"-Note the folders to make\"
  StrCpy $FirstFolderMade \"\"
  StrCpy $0 \"$INSTDIR\"
  folderToMakeLoop:
    IfFileExists \"$0\\*.*\" folderToMakeDone
    StrCpy $FirstFolderMade \"$0\"
    \${GetParent} \"$0\" $0
    StrCmp $0 \"\" folderToMakeDone folderToMakeLoop
  folderToMakeDone:
SectionEnd
Function un.RemoveFoldersMade
  StrCmp $FirstFolderMade \"\" foldersMadeDone
  StrCpy $0 \"$INSTDIR\"
  foldersMadeLoop:
    StrCmp $0 $FirstFolderMade foldersMadeDone
    \${un.GetParent} \"$0\" $0
    StrCmp $0 \"\" foldersMadeDone
    RMDir $0
    Goto foldersMadeLoop
  foldersMadeDone:
FunctionEnd")
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS
    "  WriteRegStr SHCTX \"${kalvorin_uninstall_key}\" \"FirstFolderMade\" \"$FirstFolderMade\"")
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS
    "  ReadRegStr $FirstFolderMade SHCTX \"${kalvorin_uninstall_key}\" \"FirstFolderMade\"")
# The uninstaller deletes its own key under the maker's but leaves the
# maker's key, empty; these lines run after that, and after the install
# folder is removed.
set(CPACK_NSIS_DELETE_ICONS_EXTRA
    "  Delete \"$SMPROGRAMS\\$MUI_TEMP\\${kalvorin_cli_link}\"
  DeleteRegKey /ifempty SHCTX \"Software\\${CPACK_PACKAGE_VENDOR}\"
  Call un.RemoveFoldersMade")
