; The song files Corvalen opens: SPC files and the save states .zst and .zs1 to .zs9.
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
!macroend
!endif
