# How Corvalen installs on Windows: both programs side by side in one folder (the front end
# finds the player beside itself), as an installer made with NSIS (cpack -G NSIS64) and as a
# portable zip of the same folder (cpack -G ZIP). The installer adds a Start-menu entry, offers
# Corvalen in "Open with" for the song files it plays, and lists an uninstaller with the
# installed programs that removes exactly what it installed. Only the programs a user runs are
# installed: no test, benchmark or helper program has an install rule.

set(windows_packaging_dir ${PROJECT_SOURCE_DIR}/packaging/windows)

install(TARGETS corvalen spcplay RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION . RENAME copyright.txt)
install(FILES ${windows_packaging_dir}/licence.txt DESTINATION .)

# The player links SDL2 and libsoxr statically: their licences travel with it, taken from the
# libraries as built (scripts/build-windows-deps.sh) and from Debian's text of the LGPL.
find_file(CORVALEN_SDL2_LICENCE LICENSE.txt PATH_SUFFIXES share/licenses/SDL2 NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH
          PATHS ${CMAKE_PREFIX_PATH})
find_file(CORVALEN_SOXR_LICENCE LICENCE PATH_SUFFIXES doc NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH
          PATHS ${CMAKE_PREFIX_PATH})
find_file(CORVALEN_LGPL_TEXT LGPL-2.1 PATHS /usr/share/common-licenses NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
foreach(notice CORVALEN_SDL2_LICENCE CORVALEN_SOXR_LICENCE CORVALEN_LGPL_TEXT)
  if(NOT ${notice})
    message(FATAL_ERROR "${notice}: the licence text to ship with the player was not found")
  endif()
endforeach()
install(FILES ${CORVALEN_SDL2_LICENCE} DESTINATION notices RENAME "SDL2 licence.txt")
install(FILES ${CORVALEN_SOXR_LICENCE} DESTINATION notices RENAME "libsoxr licence.txt")
install(FILES ${CORVALEN_LGPL_TEXT} DESTINATION notices RENAME "LGPL-2.1.txt")
# Both programs read archives with libarchive (and unarr where it was built), which unpack
# with zlib, bzip2 and liblzma, all linked statically: Debian's account of each one's licence
# travels with them.
set(archive_packages libarchive zlib bzip2 xz-utils)
if(CORVALEN_ARCHIVES_WITH_UNARR)
  list(APPEND archive_packages unarr)
endif()
foreach(package ${archive_packages})
  unset(notice CACHE)
  find_file(notice copyright PATH_SUFFIXES share/doc/${package} NO_DEFAULT_PATH
            NO_CMAKE_FIND_ROOT_PATH PATHS ${CMAKE_PREFIX_PATH})
  if(NOT notice)
    message(FATAL_ERROR "${package}: the licence text to ship with the programs was not found")
  endif()
  install(FILES ${notice} DESTINATION notices RENAME "${package} licence.txt")
endforeach()
unset(notice CACHE)

set(CPACK_PACKAGE_NAME "Corvalen")
set(CPACK_PACKAGE_VENDOR "The Corvalen developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Plays SPC music files and ZSNES save states")
set(CPACK_PACKAGE_FILE_NAME "corvalen-${PROJECT_VERSION}-win64")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Corvalen")
# The zip unpacks into a folder of its own name, holding the programs side by side.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)

set(CPACK_NSIS_PACKAGE_NAME "Corvalen")
set(CPACK_NSIS_DISPLAY_NAME "Corvalen")
set(CPACK_NSIS_INSTALLED_ICON_NAME "corvalen.exe")
set(CPACK_NSIS_MENU_LINKS "corvalen.exe" "Corvalen")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
# The installer and the uninstaller wear the program's own icon.
set(CPACK_NSIS_MUI_ICON ${PROJECT_SOURCE_DIR}/src/window/win32/corvalen.ico)
set(CPACK_NSIS_MUI_UNIICON ${PROJECT_SOURCE_DIR}/src/window/win32/corvalen.ico)
# "Open with Corvalen" for every song file, and its removal; the commands live in files of
# their own so that NSIS reads them as written.
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "!include \\\"${windows_packaging_dir}/associate.nsh\\\"")
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "!include \\\"${windows_packaging_dir}/dissociate.nsh\\\"")
# The installer's licence page shows Corvalen's own licence.
set(CPACK_RESOURCE_FILE_LICENSE ${windows_packaging_dir}/licence.txt)
# Runs after CPack's own removals: the vendor's registry key that CPack leaves, and a word to
# the user when the folder stays because it holds files Corvalen did not install.
set(CPACK_NSIS_DELETE_ICONS_EXTRA "!include \\\"${windows_packaging_dir}/after_uninstall.nsh\\\"")

if(CMAKE_HOST_UNIX)
  # CPack's script would make a 32-bit installer, which a 64-bit-only system (Debian's Wine
  # among them) cannot start; this runs NSIS for a 64-bit Unicode installer instead.
  set(CPACK_NSIS_EXECUTABLE ${windows_packaging_dir}/makensis-64bit.sh)
endif()

set(CPACK_GENERATOR "NSIS64;ZIP")
include(CPack)
