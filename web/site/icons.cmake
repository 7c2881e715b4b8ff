# The site's icons, painted by our icon maker built for this machine (not as
# WebAssembly), like the skin picture. Included from web/CMakeLists.txt after
# PLON_HOST_CXX is found; makes the target web-site-icons, which writes
#   ${PLON_SITE_ICONS_DIR}/favicon.ico, icon-192.png, icon-512.png, icon-maskable-512.png
# The maker writes PNG through this machine's libpng (libpng-dev, whose png.h
# and libpng.so sit in the compiler's own search paths on Debian).
set(icon_maker_dir ${PROJECT_SOURCE_DIR}/tools/icons)
set(icon_maker_sources ${icon_maker_dir}/make_icons.cpp ${icon_maker_dir}/icon_painter.cpp
                       ${icon_maker_dir}/png_writer.cpp ${icon_maker_dir}/ico_writer.cpp)
set(icon_maker ${CMAKE_CURRENT_BINARY_DIR}/make-icons)
add_custom_command(OUTPUT ${icon_maker}
    COMMAND ${PLON_HOST_CXX} -std=c++17 -O2 -ffp-contract=off -fno-fast-math -o ${icon_maker} ${icon_maker_sources} -lpng
    DEPENDS ${icon_maker_sources} ${icon_maker_dir}/icon_painter.h ${icon_maker_dir}/png_writer.h
            ${icon_maker_dir}/ico_writer.h
    COMMENT "Building the icon maker for this machine"
    VERBATIM)

set(PLON_SITE_ICONS_DIR ${CMAKE_CURRENT_BINARY_DIR}/icons)
set(PLON_SITE_ICONS favicon.ico icon-192.png icon-512.png icon-maskable-512.png)
list(TRANSFORM PLON_SITE_ICONS PREPEND ${PLON_SITE_ICONS_DIR}/ OUTPUT_VARIABLE icon_files)
add_custom_command(OUTPUT ${icon_files}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PLON_SITE_ICONS_DIR}
    COMMAND ${icon_maker} ${PLON_SITE_ICONS_DIR}
    DEPENDS ${icon_maker}
    COMMENT "Painting the site's icons"
    VERBATIM)
add_custom_target(web-site-icons DEPENDS ${icon_files})
