# Writes the site's manifest.webmanifest from its template, with the theme and
# background colour taken from the icon maker's ground colour, so the splash
# screen, the title bar and the icons agree.
#   cmake -DIN=manifest.webmanifest.in -DICONS_HEADER=tools/icons/icon_painter.h
#         -DOUT=site/manifest.webmanifest -P make_manifest.cmake
foreach(var IN ITEMS IN ICONS_HEADER OUT)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "make_manifest.cmake: -D${var}=... is missing")
    endif()
endforeach()
file(STRINGS ${ICONS_HEADER} ground REGEX "constexpr IconColour iconGround\\{")
if(NOT ground MATCHES "iconGround\\{ *([0-9]+), *([0-9]+), *([0-9]+) *\\}")
    message(FATAL_ERROR "make_manifest.cmake: no iconGround{r, g, b} in ${ICONS_HEADER}")
endif()
set(PLON_SITE_COLOUR "#")
foreach(channel ${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3})
    math(EXPR hex "${channel}" OUTPUT_FORMAT HEXADECIMAL)   # 0x18
    string(SUBSTRING "${hex}" 2 -1 hex)
    string(LENGTH "${hex}" digits)
    if(digits EQUAL 1)
        set(hex "0${hex}")
    endif()
    string(TOLOWER "${hex}" hex)
    string(APPEND PLON_SITE_COLOUR "${hex}")
endforeach()
configure_file(${IN} ${OUT} @ONLY)
