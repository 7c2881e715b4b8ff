# Debian's hardening flags, as dpkg-buildflags gives them with hardening=+all:
# format-string checks, fortified libc calls, a stack protector, full RELRO with
# BIND_NOW, and a position-independent executable. None of them touches the
# floating-point arithmetic (-ffp-contract=off stays in force), and the exact
# call-stream tests (tests/stream) run with them on. Native builds only: the
# top-level CMakeLists.txt includes this outside any Emscripten build.
include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

add_compile_options(-Wformat -Werror=format-security -fstack-protector-strong)
add_link_options(-Wl,-z,relro -Wl,-z,now)

# _FORTIFY_SOURCE works only with the optimiser on, so not in a Debug build.
# -U first: some compilers (Ubuntu's) define it already, and a redefinition
# would be a warning, an error under PLON_WERROR. Left out under the sanitizers:
# AddressSanitizer does not support source fortification (its FAQ: false
# reports in some cases, missed errors in others), so there it is undefined.
if(PLON_SANITIZE)
    add_compile_options(-U_FORTIFY_SOURCE)
else()
    add_compile_options($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE>
                        $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-D_FORTIFY_SOURCE=2>)
endif()
