# How Corvalen installs on a Linux desktop: both programs together in a private folder
# (lib/corvalen), where the front end finds the player beside itself, with links to them in
# bin; the desktop entry, the file types it opens, its icons and its software-centre entry in
# share; and a Debian package of all of it (cpack -G DEB). Only the programs a user runs are
# installed: no test, benchmark or helper program has an install rule.

set(CORVALEN_APP_ID org.corvalen.Corvalen)
set(CORVALEN_PRIVATE_DIR lib/corvalen)
set(CORVALEN_ICON_SIZES 16 32 48 64 128 256)
set(packaging_dir ${PROJECT_SOURCE_DIR}/packaging)
set(staged_dir ${CMAKE_BINARY_DIR}/packaging)

install(TARGETS corvalen spcplay RUNTIME DESTINATION ${CORVALEN_PRIVATE_DIR})

# bin/corvalen and bin/spcplay are relative links, so the installed tree works wherever it is
# put. The front end resolves its own path through the link (/proc/self/exe) and so finds the
# player in lib/corvalen. The links are made here and installed as links.
file(MAKE_DIRECTORY ${staged_dir}/bin)
file(CREATE_LINK ../${CORVALEN_PRIVATE_DIR}/corvalen ${staged_dir}/bin/corvalen SYMBOLIC)
file(CREATE_LINK ../${CORVALEN_PRIVATE_DIR}/spcplay.exe ${staged_dir}/bin/spcplay SYMBOLIC)
install(PROGRAMS ${staged_dir}/bin/corvalen ${staged_dir}/bin/spcplay
  DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${packaging_dir}/${CORVALEN_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${packaging_dir}/${CORVALEN_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${packaging_dir}/${CORVALEN_APP_ID}.mime.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME ${CORVALEN_APP_ID}.xml)
install(FILES ${packaging_dir}/copyright
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/corvalen)

# Manual pages and the change log go compressed, without a time stamp in the compressed file,
# as Debian's packages carry them. The change log's date is the time of configuring, or
# SOURCE_DATE_EPOCH when a reproducible build sets it.
set(CORVALEN_PACKAGE_MAINTAINER "Corvalen maintainers <maintainers@corvalen.example>"
  CACHE STRING "The Maintainer field of the Debian package and its change log")
string(TIMESTAMP CORVALEN_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${packaging_dir}/changelog.in ${staged_dir}/changelog @ONLY)
set(compressed_docs)
foreach(doc ${packaging_dir}/corvalen.1 ${packaging_dir}/spcplay.1 ${staged_dir}/changelog)
  get_filename_component(name ${doc} NAME)
  add_custom_command(OUTPUT ${staged_dir}/${name}.gz
    COMMAND sh -c "gzip -9nc \"$1\" >\"$2\"" gzip ${doc} ${staged_dir}/${name}.gz
    DEPENDS ${doc}
    VERBATIM)
  list(APPEND compressed_docs ${staged_dir}/${name}.gz)
endforeach()
add_custom_target(corvalen_docs ALL DEPENDS ${compressed_docs})
install(FILES ${staged_dir}/corvalen.1.gz ${staged_dir}/spcplay.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${staged_dir}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/corvalen)

# The icon theme's pictures are drawn at build time by the window's own icon code, so there is
# one drawing of the icon.
add_executable(corvalen_render_icon ${packaging_dir}/render_icon.cpp)
target_link_libraries(corvalen_render_icon PRIVATE corvalen_window)
# A build tool, kept out of the folder of programs that ship.
set_target_properties(corvalen_render_icon PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${staged_dir}/tools)
set(icon_files)
foreach(size ${CORVALEN_ICON_SIZES})
  set(icon ${staged_dir}/icons/${size}x${size}/${CORVALEN_APP_ID}.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${staged_dir}/icons/${size}x${size}
    # A sanitizer build would count the toolkit's lasting allocations as leaks.
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
      $<TARGET_FILE:corvalen_render_icon> ${size} ${icon}
    DEPENDS corvalen_render_icon
    COMMENT "Drawing the ${size}x${size} icon"
    VERBATIM)
  list(APPEND icon_files ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(corvalen_icons ALL DEPENDS ${icon_files})

# Everything the rules above install, for a build that is only packaged.
add_custom_target(corvalen_installed DEPENDS corvalen spcplay corvalen_icons corvalen_docs)

# The Debian package.
set(CPACK_PACKAGE_NAME corvalen)
set(CPACK_PACKAGE_VENDOR "The Corvalen authors")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${CORVALEN_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "player for SNES sound-chip music files and save states")
set(CPACK_PACKAGE_DESCRIPTION
  "Corvalen plays SPC music files, recordings of the SNES sound chip, and the
sound of ZSNES save states. A small window lists drives, folders and songs:
pick a song, choose the sample rate, 8-bit or 16-bit, mono or stereo, sound
buffering and envelopes off, and press Play. The player program spcplay also
plays or renders a song on its own.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY corvalen)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CORVALEN_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The player loads SDL only when it plays live, and both programs load the archive libraries
# only when they open a set, so the libraries they link don't name them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0, libarchive13 (>= 3.4.0), libunarr1 (>= 1.0.0)")
# Song names and tags are often Japanese: without a font that has kana and kanji they show as
# boxes.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk | fonts-ipafont-gothic")
include(CPack)
