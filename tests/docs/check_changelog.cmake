# CHANGELOG.md's latest release is the Debian package's latest entry
# (packaging/changelog), and both are the project's version:
#   cmake -DVERSION=1.0 -DCHANGELOG=CHANGELOG.md -DDEBIAN_CHANGELOG=packaging/changelog -P check_changelog.cmake
# The latest release is the first heading "## VERSION - YYYY-MM-DD"; an
# "## Unreleased" heading above it is allowed.
cmake_minimum_required(VERSION 3.16)

# Says what is wrong on one line (a fatal error's text is wrapped), and fails.
function(fail text)
    message("${text}")
    message(FATAL_ERROR "check_changelog: failed")
endfunction()

file(READ "${CHANGELOG}" text)
if(NOT text MATCHES "\n## ([0-9][0-9A-Za-z.~+-]*) - ([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])[ \t]*\n")
    fail("${CHANGELOG}: no release heading '## VERSION - YYYY-MM-DD'")
endif()
set(version ${CMAKE_MATCH_1})
set(date "${CMAKE_MATCH_2}-${CMAKE_MATCH_3}-${CMAKE_MATCH_4}")

file(READ "${DEBIAN_CHANGELOG}" debian)
if(NOT debian MATCHES "^[a-z0-9.+-]+ \\(([^)]+)\\)")
    fail("${DEBIAN_CHANGELOG}: the first line is not 'NAME (VERSION) ...'")
endif()
set(debian_version ${CMAKE_MATCH_1})
if(NOT debian MATCHES "\n -- [^\n]+>  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    fail("${DEBIAN_CHANGELOG}: the latest entry has no ' -- NAME <ADDRESS>  DATE' line")
endif()
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months ${CMAKE_MATCH_2} month)
math(EXPR month "${month} + 1")
if(month LESS 10)
    set(month "0${month}")
endif()
set(day ${CMAKE_MATCH_1})
if(day LESS 10)
    set(day "0${day}")
endif()
set(debian_date "${CMAKE_MATCH_3}-${month}-${day}")

if(NOT version STREQUAL debian_version OR NOT date STREQUAL debian_date)
    fail("${CHANGELOG}'s latest release is ${version} of ${date}, ${DEBIAN_CHANGELOG}'s ${debian_version} of ${debian_date}")
endif()
if(NOT version STREQUAL VERSION)
    fail("${CHANGELOG}'s latest release is ${version}; the project's version is ${VERSION}")
endif()
message("check_changelog: ${version} of ${date} in both")
