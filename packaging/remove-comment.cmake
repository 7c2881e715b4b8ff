# Run by CPack on its staged tree, before it builds the package: drops the
# compiler's .comment section from the program, as Debian's dh_strip does, so
# lintian finds nothing unneeded in it (binary-has-unneeded-section).
set(program "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_PLON_PROGRAM}")
execute_process(COMMAND "${CPACK_PLON_OBJCOPY}" --remove-section=.comment "${program}"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "objcopy could not remove .comment from ${program}")
endif()
