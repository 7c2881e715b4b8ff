# Cross-compiling for 64-bit ARM Linux (Debian arm64, Raspberry Pi OS) with
# Debian's cross toolchain (crossbuild-essential-arm64) against the arm64
# libraries installed beside this machine's own through multiarch
# (libglut-dev:arm64 and the rest, tools/install-packages run --arm64):
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
# The tests run the arm64 programs here under qemu-user, when it is installed.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(plonTarget aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${plonTarget}-gcc)
set(CMAKE_CXX_COMPILER ${plonTarget}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${plonTarget})
set(PLON_DEBIAN_ARCHITECTURE arm64)   # the Debian package's Architecture

# Libraries and their pkg-config files from the arm64 multiarch folders only.
# The search would otherwise find this machine's own libraries too: FindGLUT
# asks pkg-config, which answers with this machine's folders, and /usr/lib
# holds every architecture's subfolder. Every other architecture's folder is
# left out of the search, whatever this machine is.
file(GLOB plonOtherArchitectures LIST_DIRECTORIES true
     /usr/lib/*-linux-gnu* /lib/*-linux-gnu* /usr/lib/*-linux-musl* /usr/include/*-linux-gnu*)
list(FILTER plonOtherArchitectures EXCLUDE REGEX "/${plonTarget}$")
set(CMAKE_IGNORE_PATH ${plonOtherArchitectures})
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${plonTarget}/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# Programs are this machine's. The arm64 programs the tests run go through
# qemu-user: its dynamic loader and libraries are the arm64 ones under /.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
find_program(PLON_QEMU_AARCH64 NAMES qemu-aarch64 qemu-aarch64-static
             DOC "qemu-user for arm64, to run the arm64 programs here (the tests)")
if(PLON_QEMU_AARCH64)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${PLON_QEMU_AARCH64} -L /)
endif()
