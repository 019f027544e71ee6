; The Tandemix installer for Windows, built on Linux with makensis by tools/build_windows.sh.
; makensis -DVERSION=5.7.1 -DSTAGE=<installed files> -DOUTFILE=<installer.exe> tandemix.nsi
; Installs for the current user (no administrator rights) or for every user of the machine;
; silent with /S, and /AllUsers or /CurrentUser choose without asking.

; A 64-bit installer, as the programs are: it runs where they run (also under a 64-bit-only Wine).
Target amd64-unicode
SetCompressor /SOLID lzma

!define APP "Tandemix"
!define PUBLISHER "Tandemix"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tandemix"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_INSTDIR "${APP}"
!define MULTIUSER_INSTALLMODE_DEFAULT_CURRENTUSER
!define MULTIUSER_USE_PROGRAMFILES64
!include MultiUser.nsh
!include MUI2.nsh
!include x64.nsh

Name "${APP} ${VERSION}"
OutFile "${OUTFILE}"
BrandingText "${APP} ${VERSION}"
RequestExecutionLevel user

!define MUI_ICON "${STAGE}\icons\org.tandemix.Tandemix.ico"
!define MUI_UNICON "${STAGE}\icons\org.tandemix.Tandemix.ico"
!define MUI_FINISHPAGE_RUN "$INSTDIR\tx32.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start Tandemix"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${STAGE}\COPYRIGHT.txt"
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${APP}"
VIAddVersionKey "FileDescription" "${APP} installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "LegalCopyright" "${PUBLISHER}"

Function .onInit
    !insertmacro MULTIUSER_INIT
FunctionEnd

Function un.onInit
    !insertmacro MULTIUSER_UNINIT
FunctionEnd

Section "Tandemix (required)" SecMain
    SectionIn RO
    SetOutPath "$INSTDIR"
    File /r "${STAGE}\*.*"
    WriteUninstaller "$INSTDIR\Uninstall.exe"

    ; Start menu: the programs, the manuals and the uninstaller.
    CreateDirectory "$SMPROGRAMS\${APP}"
    CreateShortcut "$SMPROGRAMS\${APP}\Tandemix.lnk" "$INSTDIR\tx32.exe" "" "$INSTDIR\tx32.exe" 0
    CreateShortcut "$SMPROGRAMS\${APP}\Skim32.lnk" "$INSTDIR\skim32.exe" "" "$INSTDIR\skim32.exe" 0
    CreateShortcut "$SMPROGRAMS\${APP}\Tandemix manual.lnk" "$INSTDIR\help\tx32.html"
    CreateShortcut "$SMPROGRAMS\${APP}\Uninstall Tandemix.lnk" "$INSTDIR\Uninstall.exe"

    ; Programs and Features.
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${APP}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tx32.exe"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe" /$MultiUser.InstallMode'
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /$MultiUser.InstallMode /S'
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Desktop shortcut" SecDesktop
    CreateShortcut "$DESKTOP\Tandemix.lnk" "$INSTDIR\tx32.exe" "" "$INSTDIR\tx32.exe" 0
SectionEnd

; The nightly merge of every station's next day, as a Task Scheduler entry of the installing
; user (the counterpart of the Linux timer). Off unless chosen.
Section /o "Nightly merge (Task Scheduler, 02:00)" SecNightly
    nsExec::ExecToLog 'schtasks /Create /F /SC DAILY /ST 02:00 /TN "Tandemix nightly merge" /TR "\"$INSTDIR\tx32merge.exe\" --station ALL --date tomorrow"'
    Pop $0
    StrCmp $0 "0" +2
    DetailPrint "The nightly merge could not be added to the Task Scheduler (code $0); see the manual to add it by hand."
SectionEnd

; The merge on arrival (tx32merge --watch), started minimized at each logon of the installing
; user from the Startup folder (the counterpart of the Linux tandemix-watch service; no
; administrator rights needed). Off unless chosen.
Section /o "Merge on arrival (at logon)" SecWatch
    CreateShortcut "$SMSTARTUP\Tandemix merge on arrival.lnk" "$INSTDIR\tx32merge.exe" \
        "--watch --station ALL --days 7" "$INSTDIR\tx32merge.exe" 0 SW_SHOWMINIMIZED
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
    !insertmacro MUI_DESCRIPTION_TEXT ${SecMain} "The programs, their help and the demo stations."
    !insertmacro MUI_DESCRIPTION_TEXT ${SecDesktop} "A Tandemix icon on the desktop."
    !insertmacro MUI_DESCRIPTION_TEXT ${SecNightly} "Merge every station's next day at 02:00 each night."
    !insertmacro MUI_DESCRIPTION_TEXT ${SecWatch} "Merge each station's coming days as their logs arrive, from each logon."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Section "Uninstall"
    nsExec::ExecToLog 'schtasks /Delete /F /TN "Tandemix nightly merge"'
    Pop $0
    Delete "$DESKTOP\Tandemix.lnk"
    Delete "$SMSTARTUP\Tandemix merge on arrival.lnk"
    RMDir /r "$SMPROGRAMS\${APP}"
    ; Only what the installer put there: settings, reports and logs live elsewhere and stay.
    RMDir /r "$INSTDIR\help"
    RMDir /r "$INSTDIR\sample"
    RMDir /r "$INSTDIR\icons"
    RMDir /r "$INSTDIR\platforms"
    RMDir /r "$INSTDIR\styles"
    Delete "$INSTDIR\*.exe"
    Delete "$INSTDIR\*.dll"
    Delete "$INSTDIR\qt.conf"
    Delete "$INSTDIR\COPYRIGHT.txt"
    RMDir "$INSTDIR"
    DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
