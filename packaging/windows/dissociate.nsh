; Takes back what associate.nsh wrote, and only that: an extension's key goes only when
; nothing else is left in it, so another program's claim on .spc stays as it was.
!include "${__FILEDIR__}/song_extensions.nsh"

!macro CorvalenWithdrawFrom EXTENSION
  DeleteRegValue HKLM "Software\Classes\${EXTENSION}\OpenWithProgids" "Corvalen.Song"
  DeleteRegKey /ifempty HKLM "Software\Classes\${EXTENSION}\OpenWithProgids"
  DeleteRegKey /ifempty HKLM "Software\Classes\${EXTENSION}"
!macroend
!insertmacro CorvalenForEachSongExtension CorvalenWithdrawFrom

DeleteRegKey HKLM "Software\Classes\Corvalen.Song"
DeleteRegKey HKLM "Software\Classes\Applications\corvalen.exe"

System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
