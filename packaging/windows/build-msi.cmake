# Builds the Windows installer from the configured dancing-plon.wxs:
#   cmake -DWIXL=... -DMSIINFO=... -DMSIBUILD=... -DWXS=dancing-plon.wxs
#         -DVERSION=1.0 -DOUTPUT=dancing-plon-1.0-windows-x64.msi -P build-msi.cmake
# The build makes the installer of the project's version with it; the tests
# make others from the same .wxs with other versions, to upgrade and downgrade.
# The package is an x64 one (summary template x64;1033), as its program is.
#
# wixl leaves out IncludeMaximum="yes" of an UpgradeVersion (msitools 0.101
# writes its Upgrade row without the attribute), so the row that removes an
# installed older version would miss an installed copy of the same version
# built another time (each build has its own product code): two entries of one
# version in the installed programs. The row gets the attribute here, with
# msitools' own msiinfo and msibuild.
cmake_minimum_required(VERSION 3.16)
foreach(var WIXL MSIINFO MSIBUILD WXS VERSION OUTPUT)
    if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
        message(FATAL_ERROR "build-msi.cmake: ${var} is not set")
    endif()
endforeach()
if(NOT VERSION MATCHES "^[0-9]+\\.[0-9]+(\\.[0-9]+)?$")
    message(FATAL_ERROR "build-msi.cmake: VERSION ${VERSION} is not MAJOR.MINOR[.PATCH]")
endif()

set(partial ${OUTPUT}.partial)
file(REMOVE ${partial})
# The .wxs names its files relative to its own folder.
get_filename_component(wxs_dir ${WXS} DIRECTORY)
execute_process(COMMAND ${WIXL} --arch x64 -D PlonVersion=${VERSION} -o ${partial} ${WXS}
                WORKING_DIRECTORY ${wxs_dir} RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT EXISTS ${partial})
    message(FATAL_ERROR "wixl failed (${status}) on ${WXS}")
endif()

# msidbUpgradeAttributesVersionMinInclusive 0x100, ...VersionMaxInclusive 0x200
get_filename_component(partial_name ${partial} NAME)
set(table_dir ${OUTPUT}.tables)
file(REMOVE_RECURSE ${table_dir})
file(MAKE_DIRECTORY ${table_dir})
execute_process(COMMAND ${MSIINFO} export ${partial} Upgrade OUTPUT_FILE ${table_dir}/Upgrade.idt RESULT_VARIABLE status)
file(READ ${table_dir}/Upgrade.idt upgrade)
string(REGEX MATCH "\t([0-9]+)\t\tPLON_OLDER_INSTALLED" row "${upgrade}")
if(NOT status EQUAL 0 OR NOT row)
    message(FATAL_ERROR "build-msi.cmake: no PLON_OLDER_INSTALLED row in ${partial}'s Upgrade table")
endif()
math(EXPR attributes "${CMAKE_MATCH_1} | 0x200")
string(REPLACE "${row}" "\t${attributes}\t\tPLON_OLDER_INSTALLED" upgrade "${upgrade}")
file(WRITE ${table_dir}/Upgrade.idt "${upgrade}")
execute_process(COMMAND ${MSIBUILD} ${partial} -i ${table_dir}/Upgrade.idt RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "msibuild could not import the Upgrade table into ${partial}")
endif()
file(REMOVE_RECURSE ${table_dir})
file(RENAME ${partial} ${OUTPUT})
