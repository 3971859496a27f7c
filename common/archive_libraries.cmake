# The archive libraries as the targets corvalen_unarr and corvalen_libarchive, wherever they
# come from. Linux: the system's packages. Windows: the static libraries that
# scripts/build-windows-deps.sh builds, found in the folders it prints (CMAKE_PREFIX_PATH),
# so that neither program needs a DLL beside it. CORVALEN_ARCHIVES_WITH_UNARR (global, for the
# package's notices too) says whether unarr is there: a Windows build without it reads RAR 4
# and ZIP through libarchive as well.

add_library(corvalen_unarr INTERFACE)
add_library(corvalen_libarchive INTERFACE)

if(NOT WIN32)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(UNARR REQUIRED IMPORTED_TARGET libunarr)
  pkg_check_modules(LIBARCHIVE REQUIRED IMPORTED_TARGET libarchive)
  target_include_directories(corvalen_unarr SYSTEM INTERFACE ${UNARR_INCLUDE_DIRS})
  target_link_libraries(corvalen_unarr INTERFACE ${CMAKE_DL_LIBS})
  # Only their headers at build time: the reader loads each when it first opens an archive it
  # reads (common/posix/loaded_library.hpp), so a program reading no archive does without them.
  target_include_directories(corvalen_libarchive SYSTEM INTERFACE ${LIBARCHIVE_INCLUDE_DIRS})
  target_link_libraries(corvalen_libarchive INTERFACE ${CMAKE_DL_LIBS})
  set(CORVALEN_ARCHIVES_WITH_UNARR ON CACHE INTERNAL "unarr reads RAR 4 and ZIP")
  return()
endif()

# Static libraries only: a DLL's import library found first would make the programs need it.
find_path(CORVALEN_LIBARCHIVE_INCLUDE_DIR archive.h)
find_library(CORVALEN_LIBARCHIVE_LIBRARY NAMES libarchive_static.a)
find_library(CORVALEN_LZMA_LIBRARY NAMES liblzma.a)
find_library(CORVALEN_BZ2_LIBRARY NAMES libbz2.a)
find_library(CORVALEN_Z_LIBRARY NAMES libz.a)
foreach(found CORVALEN_LIBARCHIVE_INCLUDE_DIR CORVALEN_LIBARCHIVE_LIBRARY CORVALEN_LZMA_LIBRARY
              CORVALEN_BZ2_LIBRARY CORVALEN_Z_LIBRARY)
  if(NOT ${found})
    message(FATAL_ERROR
      "The Windows programs read archives with libarchive, liblzma, bzip2 and zlib built for "
      "Windows as static libraries, and ${found} was not found in CMAKE_PREFIX_PATH "
      "(\"${CMAKE_PREFIX_PATH}\"). Build them with scripts/build-windows-deps.sh and pass the "
      "folders it prints: scripts/test-windows.sh does both.")
  endif()
endforeach()
# A library's header is not ours to keep free of warnings.
target_include_directories(corvalen_libarchive SYSTEM INTERFACE ${CORVALEN_LIBARCHIVE_INCLUDE_DIR})
target_compile_definitions(corvalen_libarchive INTERFACE LIBARCHIVE_STATIC)
target_link_libraries(corvalen_libarchive INTERFACE ${CORVALEN_LIBARCHIVE_LIBRARY}
  ${CORVALEN_LZMA_LIBRARY} ${CORVALEN_BZ2_LIBRARY} ${CORVALEN_Z_LIBRARY})

find_path(CORVALEN_UNARR_INCLUDE_DIR unarr.h)
find_library(CORVALEN_UNARR_LIBRARY NAMES libunarr.a)
if(CORVALEN_UNARR_INCLUDE_DIR AND CORVALEN_UNARR_LIBRARY)
  target_include_directories(corvalen_unarr SYSTEM INTERFACE ${CORVALEN_UNARR_INCLUDE_DIR})
  target_link_libraries(corvalen_unarr INTERFACE ${CORVALEN_UNARR_LIBRARY}
    ${CORVALEN_LZMA_LIBRARY} ${CORVALEN_BZ2_LIBRARY} ${CORVALEN_Z_LIBRARY})
  set(CORVALEN_ARCHIVES_WITH_UNARR ON CACHE INTERNAL "unarr reads RAR 4 and ZIP")
else()
  message(STATUS "unarr was not found for Windows: RAR 4 and ZIP are read through libarchive, "
                 "which cannot read solid RAR 4 archives")
  set(CORVALEN_ARCHIVES_WITH_UNARR OFF CACHE INTERNAL "unarr reads RAR 4 and ZIP")
endif()
