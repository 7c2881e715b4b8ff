# Puts the site together in OUT (emptied first) from the page's shell and
# scripts (PAGE_JS and HOST_JS, bundled by the build), the program linked for the site (script, WebAssembly, skin picture
# package), the icons, the manifest and the skin's template:
#   cmake -DSOURCE=web/site -DWEB=web -DPAGE_JS=.../page.js -DHOST_JS=.../host.js -DPROGRAM_DIR=... -DICONS_DIR=... -DMANIFEST=...
#         -DTEMPLATE=.../CornerPlon-template.bmp -DOUT=build-web/site -P assemble_site.cmake
# Each file but index.html, manifest.webmanifest and sw.js is written as
# name.<hash>.ext, the hash being the first 10 hex digits of the SHA-256 of
# its content, so a new build never shares a name with an old one.
foreach(var IN ITEMS SOURCE WEB PAGE_JS HOST_JS PROGRAM_DIR ICONS_DIR MANIFEST TEMPLATE OUT)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "assemble_site.cmake: -D${var}=... is missing")
    endif()
endforeach()
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
set(versioned "")

# Writes `content` as OUT/stem.<hash>.ext and sets `name_var` to that name.
function(write_versioned name_var stem ext content)
    string(SHA256 hash "${content}")
    string(SUBSTRING ${hash} 0 10 hash)
    set(name ${stem}.${hash}.${ext})
    file(WRITE ${OUT}/${name} "${content}")
    set(${name_var} ${name} PARENT_SCOPE)
    set(versioned ${versioned} ${name} PARENT_SCOPE)
endfunction()
# The same for a file copied as it is (binary files too).
function(copy_versioned name_var file stem ext)
    file(SHA256 ${file} hash)
    string(SUBSTRING ${hash} 0 10 hash)
    set(name ${stem}.${hash}.${ext})
    configure_file(${file} ${OUT}/${name} COPYONLY NO_SOURCE_PERMISSIONS)
    set(${name_var} ${name} PARENT_SCOPE)
    set(versioned ${versioned} ${name} PARENT_SCOPE)
endfunction()
# Replaces `from` by `to` in the variable `var`, which must hold it exactly once.
function(replace_once var from to)
    string(FIND "${${var}}" "${from}" first)
    string(FIND "${${var}}" "${from}" last REVERSE)
    if(first EQUAL -1 OR NOT first EQUAL last)
        message(FATAL_ERROR "assemble_site.cmake: \"${from}\" is not there exactly once")
    endif()
    string(REPLACE "${from}" "${to}" out "${${var}}")
    set(${var} "${out}" PARENT_SCOPE)
endfunction()
# Cuts the text between `open` and `close` (the first of each after it) out of
# the variable `var`; `piece_var` gets what was between them.
function(cut var open close piece_var)
    string(FIND "${${var}}" "${open}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "assemble_site.cmake: no \"${open}\" in the shell")
    endif()
    string(LENGTH "${open}" open_length)
    math(EXPR inside "${at} + ${open_length}")
    string(SUBSTRING "${${var}}" ${inside} -1 rest)
    string(FIND "${rest}" "${close}" end)
    if(end EQUAL -1)
        message(FATAL_ERROR "assemble_site.cmake: no \"${close}\" after \"${open}\"")
    endif()
    string(SUBSTRING "${rest}" 0 ${end} piece)
    string(LENGTH "${close}" close_length)
    math(EXPR after "${end} + ${close_length}")
    string(SUBSTRING "${rest}" ${after} -1 tail)
    string(SUBSTRING "${${var}}" 0 ${at} head)
    set(${var} "${head}@CUT@${tail}" PARENT_SCOPE)
    set(${piece_var} "${piece}" PARENT_SCOPE)
endfunction()

# ---- The program: WebAssembly and picture package first, then the script
# that names them.
copy_versioned(wasm ${PROGRAM_DIR}/dancing-plon.wasm dancing-plon wasm)
copy_versioned(data ${PROGRAM_DIR}/dancing-plon.data skin data)
file(READ ${PROGRAM_DIR}/dancing-plon.js program)
# The script names them once each, in double or (other Emscripten releases) single quotes.
foreach(pair "dancing-plon.wasm|${wasm}" "dancing-plon.data|${data}")
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 from)
    list(GET pair 1 to)
    string(FIND "${program}" "'${from}'" single)
    if(single EQUAL -1)
        replace_once(program "\"${from}\"" "\"${to}\"")
    else()
        replace_once(program "'${from}'" "'${to}'")
    endif()
endforeach()
file(READ ${HOST_JS} runner)
file(READ ${SOURCE}/worker_start.js worker_start)
write_versioned(program_js dancing-plon js "${program}\n${runner}${worker_start}")

# ---- The page: its shell without inline script, style or event handler.
file(READ ${WEB}/shell.html shell)
cut(shell "<!--" "-->" ignored)                     # the shell's note on its markers
replace_once(shell "@CUT@" "<!-- (not yet) Dancing Plon: the page of the site, built from web/shell.html and web/site/. -->")
cut(shell "<script>" "</script>" errors_js)        # the error record, first in the head
write_versioned(errors errors js "${errors_js}")
replace_once(shell "@CUT@" "@HEAD@")
cut(shell "<style>" "</style>" css)
write_versioned(css page css "${css}")
replace_once(shell "@CUT@" "")
cut(shell "<script type=\"text/plain\" id=\"program\">" "</script>" ignored)
replace_once(shell "@CUT@" "<script type=\"text/plain\" id=\"program\" data-src=\"${program_js}\"></script>")
cut(shell "<script type=\"text/plain\" id=\"program-wasm\">" "</script>" ignored)   # the browser fetches its file
replace_once(shell "\n@CUT@" "")
cut(shell "<script type=\"text/plain\" id=\"program-host\">" "</script>" ignored)   # the host is in the program's file
replace_once(shell "\n@CUT@" "")
file(READ ${PAGE_JS} page_js)
write_versioned(page page js "${page_js}")
replace_once(shell "<script>\n/* PAGE_SCRIPT */\n</script>" "<script src=\"${page}\"></script>")
# The template, linked from the page, which saves it as CornerPlon-template.bmp
# (the site's versioned names are in lower case).
copy_versioned(template ${TEMPLATE} cornerplon-template bmp)
replace_once(shell "href=\"CornerPlon-template.bmp\"" "href=\"${template}\"")
# The canvas's context menu is turned off by the page's script on the site (page/drag.js).
replace_once(shell " oncontextmenu=\"event.preventDefault()\"" "")
string(REGEX MATCH "[ \t\n]on[a-z]+=\"" handler "${shell}")
if(handler)
    message(FATAL_ERROR "assemble_site.cmake: the shell has an inline event handler (${handler}...), which the site's policy refuses")
endif()
string(REGEX MATCH "<script>|<style" inline "${shell}")
if(inline)
    message(FATAL_ERROR "assemble_site.cmake: the shell has inline script or style the site cannot take (${inline})")
endif()

file(READ ${SOURCE}/site.js site_js)
write_versioned(site site js "${site_js}")

# ---- Icons and manifest.
foreach(icon favicon.ico icon-192.png icon-512.png icon-maskable-512.png)
    get_filename_component(stem ${icon} NAME_WE)
    get_filename_component(ext ${icon} EXT)
    string(SUBSTRING ${ext} 1 -1 ext)
    copy_versioned(icon_name ${ICONS_DIR}/${icon} ${stem} ${ext})
    set(icon_${stem} ${icon_name})
endforeach()
file(READ ${MANIFEST} manifest)
foreach(icon favicon.ico icon-192.png icon-512.png icon-maskable-512.png)
    get_filename_component(stem ${icon} NAME_WE)
    replace_once(manifest "\"${icon}\"" "\"${icon_${stem}}\"")
endforeach()
file(WRITE ${OUT}/manifest.webmanifest "${manifest}")
string(REGEX MATCH "\"theme_color\": *\"(#[0-9a-f]+)\"" ignored "${manifest}")
set(theme ${CMAKE_MATCH_1})

# ---- index.html.
file(READ ${SOURCE}/content-security-policy.txt csp)
string(STRIP "${csp}" csp)
file(READ ${SOURCE}/head.html head)
foreach(pair "@CSP@|${csp}" "@ICON_512@|${icon_icon-512}" "@THEME@|${theme}" "@FAVICON@|${icon_favicon}"
             "@ICON_192@|${icon_icon-192}" "@CSS@|${css}" "@ERRORS@|${errors}" "@SITE@|${site}")
    string(FIND "${pair}" "|" bar)
    string(SUBSTRING "${pair}" 0 ${bar} from)
    math(EXPR bar "${bar} + 1")
    string(SUBSTRING "${pair}" ${bar} -1 to)
    string(REPLACE "${from}" "${to}" head "${head}")
endforeach()
string(STRIP "${head}" head)
replace_once(shell "@HEAD@" "${head}")
file(WRITE ${OUT}/index.html "${shell}")

# ---- The service worker: this build's version and files.
list(SORT versioned)
set(all "")
foreach(name ${versioned})   # each name carries its content's hash
    string(APPEND all "${name} ")
endforeach()
file(SHA256 ${OUT}/index.html index_hash)
file(SHA256 ${OUT}/manifest.webmanifest manifest_hash)
string(SHA256 version "${all}${index_hash}${manifest_hash}")
string(SUBSTRING ${version} 0 16 version)
set(list "[\n  \"./\",\n  \"manifest.webmanifest\"")
foreach(name ${versioned})
    string(APPEND list ",\n  \"${name}\"")
endforeach()
string(APPEND list "\n]")
file(READ ${SOURCE}/sw.js sw)
replace_once(sw "@VERSION@" "${version}")
replace_once(sw "@FILES@" "${list}")
file(WRITE ${OUT}/sw.js "${sw}")
message(STATUS "The site, version ${version}: ${OUT}")
