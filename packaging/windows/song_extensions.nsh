; The song files Corvalen opens: SPC files, the save states .zst and .zs1 to .zs9, and RSN
; sets (a game's songs in one RAR archive), opened like a folder. Plain .rar, .7z and .zip
; files hold anything, so Corvalen is not offered for them.
!ifndef CORVALEN_SONG_EXTENSIONS
!define CORVALEN_SONG_EXTENSIONS
!macro CorvalenForEachSongExtension MACRO
  !insertmacro ${MACRO} ".spc"
  !insertmacro ${MACRO} ".zst"
  !insertmacro ${MACRO} ".zs1"
  !insertmacro ${MACRO} ".zs2"
  !insertmacro ${MACRO} ".zs3"
  !insertmacro ${MACRO} ".zs4"
  !insertmacro ${MACRO} ".zs5"
  !insertmacro ${MACRO} ".zs6"
  !insertmacro ${MACRO} ".zs7"
  !insertmacro ${MACRO} ".zs8"
  !insertmacro ${MACRO} ".zs9"
  !insertmacro ${MACRO} ".rsn"
!macroend
!endif
