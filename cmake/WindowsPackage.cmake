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
#
# One Kalvorin is installed at a time: an install finds the one installed
# before (in the same folder or another) through its uninstall key and runs
# its uninstaller first, where it stands, so that it can be waited for; then
# removes that uninstaller, its folder and the folders its install made,
# read from its key before it goes. A second install into the same folder
# thus finds the folders made by the first missing again, and notes them.
set(kalvorin_uninstall_key "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\${CPACK_PACKAGE_INSTALL_REGISTRY_KEY}")
set(CPACK_NSIS_INSTALLATION_TYPES
    "!include FileFunc.nsh
Var FirstFolderMade
Section \"-Remove the Kalvorin installed before\"
  ReadRegStr $0 SHCTX \"${kalvorin_uninstall_key}\" \"UninstallString\"
  StrCmp $0 \"\" earlierRemoved
  ReadRegStr $FirstFolderMade SHCTX \"${kalvorin_uninstall_key}\" \"FirstFolderMade\"
  StrCpy $0 $0 -1 1
  \${GetParent} \"$0\" $1
  ExecWait '\"$0\" /S _?=$1'
  Delete \"$0\"
  RMDir \"$1\"
  StrCmp $FirstFolderMade \"\" earlierRemoved
  earlierFoldersLoop:
    StrCmp $1 $FirstFolderMade earlierRemoved
    \${GetParent} \"$1\" $1
    StrCmp $1 \"\" earlierRemoved
    RMDir $1
    Goto earlierFoldersLoop
  earlierRemoved:
SectionEnd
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
# Explorer's verb "Открыть в Kalvorin" on a folder and on a folder's
# background starts the window with that folder as its source; SHCTX is
# HKLM for an install for all users and HKCU for one user's. The verb's
# text is written by its code points, which reach makensis in any encoding.
set(kalvorin_verb_text "\${U+041E}\${U+0442}\${U+043A}\${U+0440}\${U+044B}\${U+0442}\${U+044C} \${U+0432} Kalvorin")
set(kalvorin_folder_verb "Software\\Classes\\Directory\\shell\\Kalvorin")
set(kalvorin_background_verb "Software\\Classes\\Directory\\Background\\shell\\Kalvorin")
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS
    "  WriteRegStr SHCTX \"${kalvorin_uninstall_key}\" \"FirstFolderMade\" \"$FirstFolderMade\"
  WriteRegStr SHCTX \"${kalvorin_folder_verb}\" \"\" \"${kalvorin_verb_text}\"
  WriteRegStr SHCTX \"${kalvorin_folder_verb}\" \"Icon\" \"$INSTDIR\\bin\\kalvorin.exe\"
  WriteRegStr SHCTX \"${kalvorin_folder_verb}\\command\" \"\" '\"$INSTDIR\\bin\\kalvorin.exe\" \"%1\"'
  WriteRegStr SHCTX \"${kalvorin_background_verb}\" \"\" \"${kalvorin_verb_text}\"
  WriteRegStr SHCTX \"${kalvorin_background_verb}\" \"Icon\" \"$INSTDIR\\bin\\kalvorin.exe\"
  WriteRegStr SHCTX \"${kalvorin_background_verb}\\command\" \"\" '\"$INSTDIR\\bin\\kalvorin.exe\" \"%V\"'")
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS
    "  ReadRegStr $FirstFolderMade SHCTX \"${kalvorin_uninstall_key}\" \"FirstFolderMade\"
  DeleteRegKey SHCTX \"${kalvorin_folder_verb}\"
  DeleteRegKey SHCTX \"${kalvorin_background_verb}\"")
# The uninstaller deletes its own key under the maker's but leaves the
# maker's key, empty; these lines run after that, and after the install
# folder is removed.
set(CPACK_NSIS_DELETE_ICONS_EXTRA
    "  Delete \"$SMPROGRAMS\\$MUI_TEMP\\${kalvorin_cli_link}\"
  DeleteRegKey /ifempty SHCTX \"Software\\${CPACK_PACKAGE_VENDOR}\"
  Call un.RemoveFoldersMade")
