# Puts the page together as one file: the page's script at the PAGE_SCRIPT
# marker of its shell, the program's script at the PROGRAM_SCRIPT marker, its
# WebAssembly (picture inside) in base64 at the PROGRAM_WASM marker and its
# host at the HOST_SCRIPT marker, each inside an inert script element.
# PAGE and RUNNER are the page's script and the host as the build bundles them
# (web/page/, web/host/).
#   cmake -DSHELL=shell.html -DPAGE=page.js -DPROGRAM=program.js -DWASM=program.wasm -DRUNNER=host.js
#         -DOUT=page.html -P assemble_page.cmake
file(READ ${SHELL} shell)
file(READ ${PAGE} page)
file(READ ${PROGRAM} program)
file(READ ${RUNNER} runner)
# CMake has no base64 of its own; coreutils' base64 writes it in lines of 76.
execute_process(COMMAND base64 ${WASM} OUTPUT_VARIABLE wasm RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "base64 could not read ${WASM}")
endif()
foreach(marker "/* PAGE_SCRIPT */" "/* PROGRAM_SCRIPT */" "/* PROGRAM_WASM */" "/* HOST_SCRIPT */")
    string(FIND "${shell}" "${marker}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${SHELL} has no ${marker} marker")
    endif()
endforeach()
# Text that would end the script element early, or change how the browser
# reads it, cannot go inside one.
string(TOLOWER "${program}${runner}" lower)
foreach(bad "</script" "<!--" "<script")
    string(FIND "${lower}" "${bad}" at)
    if(NOT at EQUAL -1)
        message(FATAL_ERROR "the program's script holds \"${bad}\", which cannot be inside a script element")
    endif()
endforeach()
string(REPLACE "/* PAGE_SCRIPT */" "${page}" shell "${shell}")
string(REPLACE "/* PROGRAM_SCRIPT */" "${program}" shell "${shell}")
string(REPLACE "/* PROGRAM_WASM */" "${wasm}" shell "${shell}")
string(REPLACE "/* HOST_SCRIPT */" "${runner}" shell "${shell}")
file(WRITE ${OUT} "${shell}")
