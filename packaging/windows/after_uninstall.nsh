; What CPack's uninstaller leaves behind, taken away after its own removals. CPack reads this
; file twice there: no labels, and each step is harmless the second time.

; CPack deletes its subkey of the vendor's key and leaves the vendor's key itself.
DeleteRegKey /ifempty SHCTX "Software\The Corvalen developers"

; A folder that still holds files (a copy of the player that Play made there, or a file of the
; user's) is left as it is: none of those is deleted, and the user is told so once. CPack has
; removed the folder already when it was empty.
StrCmp $R9 "corvalen-folder-reported" +4
IfFileExists "$INSTDIR\*.*" 0 +3
  StrCpy $R9 "corvalen-folder-reported"
  MessageBox MB_OK|MB_ICONINFORMATION "Corvalen has been removed. The folder $INSTDIR was kept because it holds files that Corvalen did not install; none of them was deleted." /SD IDOK
