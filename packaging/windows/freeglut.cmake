# GLUT::GLUT for the Windows build: freeglut built with this build's MinGW
# toolchain from Debian's own source package, which tools/install-packages
# (run --windows, test) unpacks into deps/freeglut. Built once per build
# folder, as a static library, so the program needs no freeglut.dll.
set(PLON_FREEGLUT_SOURCE ${PROJECT_SOURCE_DIR}/deps/freeglut CACHE PATH
    "freeglut's source tree, from Debian's source package (tools/install-packages run --windows)")
if(NOT EXISTS ${PLON_FREEGLUT_SOURCE}/CMakeLists.txt)
    message(FATAL_ERROR "No freeglut source at ${PLON_FREEGLUT_SOURCE}: "
                        "tools/install-packages run --windows fetches Debian's")
endif()

include(ExternalProject)
set(freeglut_build_dir ${CMAKE_BINARY_DIR}/freeglut)
set(freeglut_library ${freeglut_build_dir}/lib/libfreeglut_static.a)
get_filename_component(toolchain ${CMAKE_TOOLCHAIN_FILE} ABSOLUTE BASE_DIR ${CMAKE_BINARY_DIR})
ExternalProject_Add(freeglut-static
    SOURCE_DIR ${PLON_FREEGLUT_SOURCE}
    BINARY_DIR ${freeglut_build_dir}
    CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${toolchain} -DCMAKE_BUILD_TYPE=Release
               "-DCMAKE_C_FLAGS=${PLON_WINDOWS_HARDENING_C_FLAGS}"   # cmake/WindowsHardening.cmake
               -DFREEGLUT_BUILD_SHARED_LIBS=OFF -DFREEGLUT_BUILD_STATIC_LIBS=ON
               -DFREEGLUT_BUILD_DEMOS=OFF -DCMAKE_POLICY_VERSION_MINIMUM=3.5
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${freeglut_library})

add_library(GLUT::GLUT STATIC IMPORTED)
set_target_properties(GLUT::GLUT PROPERTIES
    IMPORTED_LOCATION ${freeglut_library}
    INTERFACE_INCLUDE_DIRECTORIES ${PLON_FREEGLUT_SOURCE}/include
    INTERFACE_COMPILE_DEFINITIONS FREEGLUT_STATIC   # no dllimport in its headers
    INTERFACE_LINK_LIBRARIES "OpenGL::GLU;OpenGL::GL;gdi32;winmm")
