# The Windows program's hardening, for MinGW-w64's GCC (cmake/mingw-w64-x86_64.cmake).
# The linker's own defaults, named here so that a change of toolchain or flags
# cannot drop them unseen (tests/windows checks them in the .exe): ASLR with
# high-entropy 64-bit addresses (the relocations kept for it), and DEP.
add_link_options(-Wl,--dynamicbase -Wl,--high-entropy-va -Wl,--nxcompat)

# What the Linux build has too (cmake/Hardening.cmake): a stack protector, and
# fortified calls (MinGW-w64's string.h, stdio.h and io.h check copies into
# buffers of known size; Debian 12's mingw-w64 10 has them already). Both call
# into GCC's libssp, which the driver links (statically here) when it sees
# -fstack-protector-strong at link time. None of it touches the arithmetic.
# _FORTIFY_SOURCE works only with the optimiser on, so not in a Debug build.
# freeglut, built in (packaging/windows/freeglut.cmake), gets them too.
set(PLON_WINDOWS_HARDENING_C_FLAGS "-fstack-protector-strong -D_FORTIFY_SOURCE=2")
add_compile_options(-fstack-protector-strong
                    $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-D_FORTIFY_SOURCE=2>)
add_link_options(-fstack-protector-strong)
