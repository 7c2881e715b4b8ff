# The skin picture for a cross build (the web page, Windows): our painter
# built for this machine, not for the target, paints it; the same sources and
# the same bytes as the desktop build's. Sets PLON_HOST_CXX and skin_picture
# and skin_template (in the including folder's build directory), makes the
# target host-skin-picture.
set(skin ${PROJECT_SOURCE_DIR}/tools/skin)
set(skin_sources ${skin}/make_skin.cpp ${skin}/skin_layout.cpp ${skin}/skin_template.cpp ${skin}/bmp_writer.cpp)
find_program(PLON_HOST_CXX NAMES c++ g++ clang++ DOC "This machine's C++ compiler, for the skin painter")
if(NOT PLON_HOST_CXX)
    message(FATAL_ERROR "No C++ compiler for this machine (c++, g++ or clang++) to build the skin painter")
endif()
set(painter ${CMAKE_CURRENT_BINARY_DIR}/make-skin)
set(skin_picture ${CMAKE_CURRENT_BINARY_DIR}/CornerPlon.bmp)
set(skin_template ${CMAKE_CURRENT_BINARY_DIR}/CornerPlon-template.bmp)
add_custom_command(OUTPUT ${painter}
    COMMAND ${PLON_HOST_CXX} -std=c++17 -O2 -ffp-contract=off -fno-fast-math -o ${painter} ${skin_sources}
    DEPENDS ${skin_sources} ${skin}/bmp_writer.h ${skin}/skin_layout.h ${skin}/skin_template.h ${skin}/skin_palette.h
    COMMENT "Building the skin painter for this machine"
    VERBATIM)
add_custom_command(OUTPUT ${skin_picture}
    COMMAND ${painter} ${skin_picture}
    DEPENDS ${painter}
    COMMENT "Painting the skin picture CornerPlon.bmp"
    VERBATIM)
add_custom_command(OUTPUT ${skin_template}
    COMMAND ${painter} --template ${skin_template}
    DEPENDS ${painter}
    COMMENT "Painting the template CornerPlon-template.bmp"
    VERBATIM)
add_custom_target(host-skin-picture DEPENDS ${skin_picture} ${skin_template})
