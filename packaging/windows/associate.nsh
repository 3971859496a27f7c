; Offers Corvalen in "Open with" for every song file, without taking any file type over:
; a file type of our own (Corvalen.Song) that opens a song selected in the window, named
; among each extension's other programs, and the program's own entry for the same list.
!include "${__FILEDIR__}/song_extensions.nsh"

WriteRegStr HKLM "Software\Classes\Corvalen.Song" "" "Song for Corvalen"
WriteRegStr HKLM "Software\Classes\Corvalen.Song\DefaultIcon" "" "$INSTDIR\corvalen.exe,0"
WriteRegStr HKLM "Software\Classes\Corvalen.Song\shell\open\command" "" '"$INSTDIR\corvalen.exe" "%1"'
WriteRegStr HKLM "Software\Classes\Applications\corvalen.exe" "FriendlyAppName" "Corvalen"
WriteRegStr HKLM "Software\Classes\Applications\corvalen.exe\shell\open\command" "" '"$INSTDIR\corvalen.exe" "%1"'

!macro CorvalenOfferFor EXTENSION
  WriteRegStr HKLM "Software\Classes\${EXTENSION}\OpenWithProgids" "Corvalen.Song" ""
  WriteRegStr HKLM "Software\Classes\Applications\corvalen.exe\SupportedTypes" "${EXTENSION}" ""
!macroend
!insertmacro CorvalenForEachSongExtension CorvalenOfferFor

; Explorer reads the file types again.
System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
