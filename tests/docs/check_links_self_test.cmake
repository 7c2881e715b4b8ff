# The link checker against fixtures/: good.md and the pages it links to pass,
# and bad.md fails with each of its broken links reported on its own line,
# and nothing else.
#   cmake -DCHECKER=check_links.cmake -DFIXTURES=fixtures -P check_links_self_test.cmake
cmake_minimum_required(VERSION 3.16)

execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${FIXTURES} "-DFILES=good.md;sub/*.md" -P ${CHECKER}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT err MATCHES "16 links in 2 files, every one found")
    message(FATAL_ERROR "the good links were not all found (status ${status}):\n${out}${err}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${FIXTURES} -DFILES=bad.md -P ${CHECKER}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(status EQUAL 0)
    message(FATAL_ERROR "the broken links passed:\n${out}${err}")
endif()
string(REGEX MATCHALL "bad\\.md:[0-9]+: [^\n]*" reported "${err}")
set(expected
    "bad.md:6: missing.md: no such file or folder"
    "bad.md:7: #missing-heading: no heading or id 'missing-heading' in bad.md"
    "bad.md:8: sub/other.md#missing: no heading or id 'missing' in sub/other.md"
    "bad.md:9: #not-a-heading: no heading or id 'not-a-heading' in bad.md"
    "bad.md:10: #Bad-links: no heading or id 'Bad-links' in bad.md"
    "bad.md:11: sub/picture.txt#top: an anchor in a file that is not Markdown"
    "bad.md:12: sub/other.md#twice-2: no heading or id 'twice-2' in sub/other.md"
    "bad.md:13: sub/missing.png: no such file or folder"
    "bad.md:19: missing/folder/: no such file or folder")
if(NOT reported STREQUAL expected)
    string(REPLACE ";" "\n  " reported "${reported}")
    string(REPLACE ";" "\n  " expected "${expected}")
    message(FATAL_ERROR "reported:\n  ${reported}\nexpected:\n  ${expected}")
endif()
message("check_links: the good fixtures pass, each broken one is reported")
