# The player's two libraries as the targets corvalen_sdl2 and corvalen_soxr, wherever they
# come from. Linux: the system's packages (SDL's headers only there, it is loaded at run time).
# Windows: SDL2's CMake package and libsoxr's header and library; the cross build finds both in
# the folders scripts/build-windows-deps.sh prints, given as CMAKE_PREFIX_PATH.

add_library(corvalen_sdl2 INTERFACE)
add_library(corvalen_soxr INTERFACE)

if(NOT WIN32)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(SOXR REQUIRED IMPORTED_TARGET GLOBAL soxr)
  find_package(SDL2 REQUIRED CONFIG)
  target_link_libraries(corvalen_sdl2 INTERFACE SDL2::SDL2)
  target_link_libraries(corvalen_soxr INTERFACE PkgConfig::SOXR)
  return()
endif()

find_package(SDL2 CONFIG QUIET)
find_path(CORVALEN_SOXR_INCLUDE_DIR soxr.h)
find_library(CORVALEN_SOXR_LIBRARY NAMES soxr)
set(missing "")
if(NOT SDL2_FOUND)
  list(APPEND missing "SDL2 (its CMake package, SDL2Config.cmake)")
endif()
if(NOT CORVALEN_SOXR_INCLUDE_DIR OR NOT CORVALEN_SOXR_LIBRARY)
  list(APPEND missing "libsoxr (soxr.h and its library)")
endif()
if(missing)
  list(JOIN missing " and " missing_text)
  if(CMAKE_CROSSCOMPILING)
    message(FATAL_ERROR
      "The Windows player needs ${missing_text}, built for Windows, and they were not found in "
      "CMAKE_PREFIX_PATH (\"${CMAKE_PREFIX_PATH}\"). Build them with scripts/build-windows-deps.sh "
      "and pass the folders it prints: cmake --preset windows-cross "
      "-DCMAKE_PREFIX_PATH=\"$(scripts/build-windows-deps.sh)\". scripts/test-windows.sh does both.")
  else()
    message(FATAL_ERROR "The player needs ${missing_text}; install them (on Debian: scripts/install-deps.sh).")
  endif()
endif()

# The static library where there is one, so that the player needs no DLL beside it.
if(TARGET SDL2::SDL2-static)
  target_link_libraries(corvalen_sdl2 INTERFACE SDL2::SDL2-static)
else()
  target_link_libraries(corvalen_sdl2 INTERFACE SDL2::SDL2)
endif()
# A library's header is not ours to keep free of warnings.
target_include_directories(corvalen_soxr SYSTEM INTERFACE ${CORVALEN_SOXR_INCLUDE_DIR})
target_link_libraries(corvalen_soxr INTERFACE ${CORVALEN_SOXR_LIBRARY})
