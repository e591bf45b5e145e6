; The Windows installer, in Russian: for the current user (no administrator rights, into the
; user's programs folder) or, for an administrator who chooses so, for every user of the
; computer; with a Start-menu shortcut, a desktop shortcut unless declined, and an
; uninstaller that removes exactly what was installed. scripts/windows.sh defines VERSION,
; STAGE (the program's folder), FILE_LIST (the files and folders to remove), ICON, BITMAP
; (the welcome and finish pages' picture, 164 × 314) and OUTFILE.
;
; /S installs silently for the current user; /AllUsers for every user (as an administrator);
; /S with the uninstaller removes silently.
Unicode true
; 64-bit: the program is, and the installer then also starts where only 64-bit Wine is.
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma

!define PRODUCT "Целитор"
!define PUBLISHER "Проект «Целитор»"
!define WEBSITE "https://celitor.example/"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\tsldemo"

; The second name is the one the stock texts put into their sentences, which mostly need
; it in the genitive («мастер установки программы Целитор»); the sentences that need
; another case are written out below.
Name "${PRODUCT}" "программы ${PRODUCT}"
Caption "Установка программы ${PRODUCT}"
UninstallCaption "Удаление программы ${PRODUCT}"
BrandingText "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_DEFAULT_CURRENTUSER
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "${PRODUCT}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_INSTALLMODEPAGE_TEXT_TOP "Программу ${PRODUCT} можно установить только для себя или для всех пользователей этого компьютера. $(^ClickNext)"
!define MULTIUSER_INIT_TEXT_ALLUSERSNOTPOSSIBLE "Чтобы установить программу ${PRODUCT} для всех пользователей этого компьютера, нужны права администратора."
!define MULTIUSER_PAGE_CUSTOMFUNCTION_SHOW InstallModeShow
!include "MultiUser.nsh"
!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${BITMAP}"
!define MUI_ABORTWARNING
!define MUI_ABORTWARNING_TEXT "Прервать установку программы ${PRODUCT}?"
!define MUI_COMPONENTSPAGE_NODESC

!define MUI_WELCOMEPAGE_TEXT "Мастер установит на этот компьютер программу ${PRODUCT} ${VERSION}: ответы на вопросы о здоровье, которые не требуют подключения к интернету.$\r$\n$\r$\n$_CLICK"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TEXT "Программа ${PRODUCT} установлена на этот компьютер. Её можно запустить из меню «Пуск».$\r$\n$\r$\nНажмите кнопку «Готово», чтобы закрыть мастер."
!define MUI_FINISHPAGE_RUN "$INSTDIR\tsldemo.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Запустить программу ${PRODUCT}"
!insertmacro MUI_PAGE_FINISH
!define MUI_UNCONFIRMPAGE_TEXT_TOP "Программа ${PRODUCT} будет удалена из папки, указанной ниже. Файлы, добавленные в эту папку после установки, останутся. Нажмите кнопку «Удалить», чтобы продолжить."
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "FileDescription" "Установка программы «${PRODUCT}»"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "LegalCopyright" "${PUBLISHER}"

Function .onInit
  !insertmacro MULTIUSER_INIT
FunctionEnd

; The stock subtitle would put the name in the genitive after «установить».
Function InstallModeShow
  !insertmacro MUI_HEADER_TEXT "Режим установки" "Для кого установить программу ${PRODUCT}."
FunctionEnd

Section "Программа ${PRODUCT}" SectionProgram
  SectionIn RO
  SetOutPath "$INSTDIR"
  File /r "${STAGE}/*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\tsldemo.exe" "" "$INSTDIR\tsldemo.exe" 0
  ; SHCTX: HKCU for the current user, HKLM for every user.
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tsldemo.exe"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "URLInfoAbout" "${WEBSITE}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "HelpLink" "${WEBSITE}"
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ; In KiB, as «Программы и компоненты» shows it.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Section "Ярлык на рабочем столе" SectionDesktop
  CreateShortCut "$DESKTOP\${PRODUCT}.lnk" "$INSTDIR\tsldemo.exe" "" "$INSTDIR\tsldemo.exe" 0
SectionEnd

; The uninstaller removes the copy it belongs to: the one for every user when the machine's
; entry names its folder, else the current user's.
; MultiUser.nsh sets $INSTDIR from the registry as it chooses; the folder the uninstaller
; lies in is kept apart and put back.
Var UninstallerFolder
Function un.onInit
  StrCpy $UninstallerFolder $INSTDIR
  !insertmacro MULTIUSER_UNINIT
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == $UninstallerFolder
    Call un.MultiUser.InstallMode.AllUsers
  ${Else}
    Call un.MultiUser.InstallMode.CurrentUser
  ${EndIf}
  StrCpy $INSTDIR $UninstallerFolder
FunctionEnd

Section "Uninstall"
  ; Only what the installer put there: files the user added to the folder stay, and so
  ; does the folder then.
  !include /CHARSET=UTF8 "${FILE_LIST}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$DESKTOP\${PRODUCT}.lnk"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
