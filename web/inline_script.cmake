# Puts the page's script into its shell at the PAGE_SCRIPT marker:
#   cmake -DSHELL=shell.html -DSCRIPT=page.js -DOUT=page-shell.html -P inline_script.cmake
file(READ ${SHELL} shell)
file(READ ${SCRIPT} script)
string(FIND "${shell}" "/* PAGE_SCRIPT */" at)
if(at EQUAL -1)
    message(FATAL_ERROR "${SHELL} has no /* PAGE_SCRIPT */ marker")
endif()
string(REPLACE "/* PAGE_SCRIPT */" "${script}" page "${shell}")
file(WRITE ${OUT} "${page}")
