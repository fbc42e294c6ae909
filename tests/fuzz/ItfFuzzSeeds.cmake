# Writes the harnesses' seed corpora and a copy of their regression inputs into OUT:
#   cmake -DSOURCE=<project> -DOUT=<dir> -P ItfFuzzSeeds.cmake
# OUT/seeds/itf-fuzz-run     every test file of the grammar data, the examples and the e2e suites
# OUT/seeds/itf-fuzz-check   the same test files
# OUT/seeds/itf-fuzz-suite   each such folder's test files, three at a time, joined by the
#                            "//@file NAME" lines the suite harness splits at
# OUT/seeds/itf-fuzz-config  the default host configuration, the e2e suites' and the fuzzing
#                            host's, the documentation's examples, and tests/fuzz/config-seeds:
#                            JSON where the loader's two readers could differ
# OUT/seeds/itf-fuzz-json    the same documents
# OUT/seeds/itf-fuzz-lsp     the client sessions of tests/fuzz/lsp-seeds
# OUT/regressions/<harness>  tests/fuzz/regressions/<harness>, so that the folder always exists
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${OUT}/seeds ${OUT}/regressions)
foreach(harness itf-fuzz-run itf-fuzz-check itf-fuzz-suite itf-fuzz-config itf-fuzz-json
        itf-fuzz-lsp)
    file(MAKE_DIRECTORY ${OUT}/seeds/${harness} ${OUT}/regressions/${harness})
    file(GLOB kept ${SOURCE}/tests/fuzz/regressions/${harness}/*)
    if(kept)
        file(COPY ${kept} DESTINATION ${OUT}/regressions/${harness})
    endif()
endforeach()

# A seed's name is its path from the project's root, "/" written as "-".
function(seed_name path out)
    cmake_path(RELATIVE_PATH path BASE_DIRECTORY ${SOURCE} OUTPUT_VARIABLE relative)
    string(REPLACE "/" "-" name "${relative}")
    set(${out} ${name} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE test_files ${SOURCE}/tests/data/grammar/*.itf ${SOURCE}/examples/*.itf
     ${SOURCE}/tests/e2e/*.itf)
list(SORT test_files)
set(folders)
foreach(file IN LISTS test_files)
    seed_name(${file} name)
    file(COPY_FILE ${file} ${OUT}/seeds/itf-fuzz-run/${name})
    file(COPY_FILE ${file} ${OUT}/seeds/itf-fuzz-check/${name})
    cmake_path(GET file PARENT_PATH folder)
    list(APPEND folders ${folder})
endforeach()

list(REMOVE_DUPLICATES folders)
foreach(folder IN LISTS folders)
    file(GLOB files ${folder}/*.itf)
    list(SORT files)
    set(suite "")
    set(count 0)
    set(part 0)
    seed_name(${folder} name)
    foreach(file IN LISTS files)
        file(READ ${file} text)
        cmake_path(GET file STEM stem)
        if(NOT text MATCHES "\n$" AND NOT text STREQUAL "")
            string(APPEND text "\n")
        endif()
        string(APPEND suite "//@file ${stem}\n${text}")
        math(EXPR count "${count} + 1")
        if(count EQUAL 3)
            file(WRITE ${OUT}/seeds/itf-fuzz-suite/${name}-${part} "${suite}")
            set(suite "")
            set(count 0)
            math(EXPR part "${part} + 1")
        endif()
    endforeach()
    if(count GREATER 0)
        file(WRITE ${OUT}/seeds/itf-fuzz-suite/${name}-${part} "${suite}")
    endif()
endforeach()

file(GLOB_RECURSE configs ${SOURCE}/host/default_config.json ${SOURCE}/tests/e2e/host.json
     ${SOURCE}/tests/fuzz/fuzz-host.json ${SOURCE}/tests/fuzz/config-seeds/*.json)
foreach(file IN LISTS configs)
    seed_name(${file} name)
    file(COPY_FILE ${file} ${OUT}/seeds/itf-fuzz-config/${name})
    file(COPY_FILE ${file} ${OUT}/seeds/itf-fuzz-json/${name})
endforeach()
file(GLOB docs ${SOURCE}/docs/*.md)
foreach(doc IN LISTS docs)
    file(READ ${doc} text)
    string(REGEX MATCHALL "```json\n[^`]*```" blocks "${text}")
    seed_name(${doc} name)
    set(index 0)
    foreach(block IN LISTS blocks)
        string(REGEX REPLACE "^```json\n(.*)```$" "\\1" json "${block}")
        file(WRITE ${OUT}/seeds/itf-fuzz-config/${name}-${index}.json "${json}")
        file(WRITE ${OUT}/seeds/itf-fuzz-json/${name}-${index}.json "${json}")
        math(EXPR index "${index} + 1")
    endforeach()
endforeach()

file(GLOB sessions ${SOURCE}/tests/fuzz/lsp-seeds/*)
file(COPY ${sessions} DESTINATION ${OUT}/seeds/itf-fuzz-lsp)
