# itf_add_suites(DIR [NAME_PREFIX PREFIX] [LABELS LABEL...] [ARGS ARG...]
#                [PROPERTIES NAME VALUE...] [ITF_RUN TARGET_OR_PATH] [DISCOVERY_TIMEOUT SECONDS])
#
# One CTest test per check-mode suite below DIR, each running `itf-run --check [ARGS] SUITE`.
# The suites are found each time ctest reads the tests, by `itf-run --check --list DIR`: the
# tool holds the one definition of a suite, and a suite added or removed needs no re-configure.
# A test is named PREFIX.<path of the suite below DIR, folders joined with '.'>, or PREFIX
# alone when DIR is itself a suite; PREFIX defaults to DIR's folder name, an empty PREFIX
# leaves the names bare. Two calls with one prefix would make the same names, so that is an
# error.
#
# itf-run is ITF_RUN, a target (itf-run inside this project) or a path, else the package's
# ItfTestFrame::itf-run. ARGS go before the suite on every test's command line; relative paths in
# them are taken from the build folder, where the tests run.
include_guard(GLOBAL)

function(itf_add_suites dir)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "NAME_PREFIX;ITF_RUN;DISCOVERY_TIMEOUT"
                          "LABELS;ARGS;PROPERTIES")
    if(arg_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "itf_add_suites: unknown arguments: ${arg_UNPARSED_ARGUMENTS}")
    endif()

    cmake_path(ABSOLUTE_PATH dir BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE
               OUTPUT_VARIABLE root)
    # itf-run lists a suite as DIR/<path below>, which the script matches against this DIR.
    string(REGEX REPLACE "(.)/+$" "\\1" root "${root}")

    if(DEFINED arg_NAME_PREFIX)
        set(prefix "${arg_NAME_PREFIX}")
    elseif("NAME_PREFIX" IN_LIST arg_KEYWORDS_MISSING_VALUES)
        set(prefix "")
    else()
        cmake_path(GET root FILENAME prefix)
    endif()
    get_property(prefixes GLOBAL PROPERTY _ITF_ADD_SUITES_PREFIXES)
    # A prefix may hold ';', which a plain list would split: compare escaped entries.
    string(REPLACE ";" "\\;" escaped_prefix "${prefix}")
    foreach(used IN LISTS prefixes)
        if("${used}" STREQUAL "<${escaped_prefix}>")
            message(FATAL_ERROR
                "itf_add_suites: the name prefix '${prefix}' is used twice (here for ${root}); "
                "give one of the calls its own NAME_PREFIX")
        endif()
    endforeach()
    set_property(GLOBAL APPEND PROPERTY _ITF_ADD_SUITES_PREFIXES "<${escaped_prefix}>")

    if(NOT arg_ITF_RUN AND TARGET ItfTestFrame::itf-run)
        set(arg_ITF_RUN ItfTestFrame::itf-run)
    endif()
    if(NOT arg_ITF_RUN)
        message(FATAL_ERROR "itf_add_suites: no itf-run: find_package(ItfTestFrame) first, or "
                            "pass ITF_RUN")
    endif()
    if(TARGET "${arg_ITF_RUN}")
        set(itf_run "$<TARGET_FILE:${arg_ITF_RUN}>")
    else()
        set(itf_run "${arg_ITF_RUN}")
    endif()
    if(NOT arg_DISCOVERY_TIMEOUT)
        set(arg_DISCOVERY_TIMEOUT 60)
    endif()

    get_property(count DIRECTORY PROPERTY _ITF_ADD_SUITES_COUNT)
    if(NOT count)
        set(count 0)
    endif()
    math(EXPR count "${count} + 1")
    set_property(DIRECTORY PROPERTY _ITF_ADD_SUITES_COUNT ${count})
    set(base "${CMAKE_CURRENT_BINARY_DIR}/itf_suites_${count}")

    # Bracket arguments carry spaces and quotes through; lists stay ';'-joined and are split by
    # the script.
    set(content
"include([==[${CMAKE_CURRENT_FUNCTION_LIST_DIR}/ItfAddSuitesDiscover.cmake]==])
_itf_discover_suites(
    ITF_RUN [==[${itf_run}]==]
    DIR [==[${root}]==]
    NAME_PREFIX [==[${prefix}]==]
    LABELS [==[${arg_LABELS}]==]
    ARGS [==[${arg_ARGS}]==]
    PROPERTIES [==[${arg_PROPERTIES}]==]
    DISCOVERY_TIMEOUT [==[${arg_DISCOVERY_TIMEOUT}]==]
    CMAKE_COMMAND [==[${CMAKE_COMMAND}]==]
    ERROR_SCRIPT [==[${base}_discovery_error.cmake]==])
")
    get_property(multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
    if(multi_config)
        foreach(config IN LISTS CMAKE_CONFIGURATION_TYPES)
            file(GENERATE OUTPUT "${base}_include-${config}.cmake" CONTENT "${content}"
                 CONDITION $<CONFIG:${config}>)
        endforeach()
        # Without -C ctest knows no configuration, hence no itf-run: say so in a failing test.
        set(failed_name "${prefix}.DISCOVERY_FAILED")
        if(prefix STREQUAL "")
            set(failed_name "DISCOVERY_FAILED")
        endif()
        file(WRITE "${base}_no_config.cmake"
             "message(FATAL_ERROR \"no configuration: run ctest with -C <configuration>\")\n")
        file(WRITE "${base}_include.cmake"
"if(EXISTS \"${base}_include-\${CTEST_CONFIGURATION_TYPE}.cmake\")
    include(\"${base}_include-\${CTEST_CONFIGURATION_TYPE}.cmake\")
else()
    add_test([==[${failed_name}]==] [==[${CMAKE_COMMAND}]==] -P [==[${base}_no_config.cmake]==])
endif()
")
    else()
        file(GENERATE OUTPUT "${base}_include.cmake" CONTENT "${content}")
    endif()
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()
