# Cross build for 64-bit ARM Linux with Debian's aarch64 compilers and the arm64 libraries
# installed beside the host's through multiarch (dpkg --add-architecture arm64): their headers
# share /usr/include, their libraries, pkg-config files and CMake packages live below
# /usr/lib/aarch64-linux-gnu. Programs and their tests run under qemu-user.

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CORVALEN_ARM64_TARGET aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${CORVALEN_ARM64_TARGET}-gcc)
set(CMAKE_CXX_COMPILER ${CORVALEN_ARM64_TARGET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${CORVALEN_ARM64_TARGET})

# The host's own libraries sit below the same root, so nothing may be taken from the host's
# architecture folder: pkg-config reads only the arm64 files and the shared ones.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${CORVALEN_ARM64_TARGET}/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# Qt's code generators (moc, uic, rcc) are the host's: Debian's qt6-base-dev-tools.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)

# The arm64 loader and libraries are the multiarch ones, where qemu finds them as on an arm64
# machine.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)

# The Debian package is for arm64, not for the machine that builds it.
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
