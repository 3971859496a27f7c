# Cross build for 64-bit Windows with mingw-w64 (Debian's x86_64-w64-mingw32 compilers).
# The posix-threads variant is used because GoogleTest needs std::thread and std::mutex.
# Programs are linked statically, so none needs a DLL beside it, and the tests run under
# Wine through wine-emulator.sh.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CORVALEN_MINGW_TARGET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${CORVALEN_MINGW_TARGET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${CORVALEN_MINGW_TARGET}-g++-posix)
set(CMAKE_RC_COMPILER ${CORVALEN_MINGW_TARGET}-windres)

# The system's mingw-w64 folder, and the folders of libraries built for Windows that the
# caller names in CMAKE_PREFIX_PATH (scripts/build-windows-deps.sh prints them): found
# there as they are, not looked for below the mingw-w64 folder.
set(CMAKE_FIND_ROOT_PATH /usr/${CORVALEN_MINGW_TARGET} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-emulator.sh)
