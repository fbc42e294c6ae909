# Run by ctest while it reads the tests (TEST_INCLUDE_FILES, written by itf_add_suites): asks
# itf-run for the suites below DIR and adds one test per suite.
include_guard(GLOBAL)

# A test that fails with the given text, so that a discovery that went wrong shows up in the
# results (and the JUnit report) instead of leaving fewer tests behind.
function(_itf_add_failing_test name script cmake text)
    file(WRITE "${script}" "message(FATAL_ERROR [==[${text}]==])\n")
    add_test("${name}" "${cmake}" -P "${script}")
endfunction()

function(_itf_discover_suites)
    set(keywords ITF_RUN DIR NAME_PREFIX LABELS ARGS PROPERTIES DISCOVERY_TIMEOUT CMAKE_COMMAND
                 ERROR_SCRIPT)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "${keywords}" "")
    set(failed_name "${arg_NAME_PREFIX}.DISCOVERY_FAILED")
    if(arg_NAME_PREFIX STREQUAL "")
        set(failed_name "DISCOVERY_FAILED")
    endif()
    if(NOT EXISTS "${arg_ITF_RUN}")
        _itf_add_failing_test("${failed_name}" "${arg_ERROR_SCRIPT}" "${arg_CMAKE_COMMAND}"
            "itf-run is not built: ${arg_ITF_RUN}")
        return()
    endif()
    execute_process(COMMAND "${arg_ITF_RUN}" --check --list "${arg_DIR}"
                    OUTPUT_VARIABLE listed ERROR_VARIABLE errors RESULT_VARIABLE status
                    TIMEOUT ${arg_DISCOVERY_TIMEOUT})
    if(NOT status STREQUAL "0")
        _itf_add_failing_test("${failed_name}" "${arg_ERROR_SCRIPT}" "${arg_CMAKE_COMMAND}"
            "itf-run --check --list ${arg_DIR} failed (${status}):\n${errors}")
        return()
    endif()
    file(REMOVE "${arg_ERROR_SCRIPT}")

    # One path per line. Escape ';' first so that a folder name holding one stays whole.
    string(REPLACE ";" "\\;" listed "${listed}")
    string(REPLACE "\n" ";" listed "${listed}")
    string(LENGTH "${arg_DIR}/" root_length)
    foreach(suite IN LISTS listed)
        if(suite STREQUAL "")
            continue()
        endif()
        if(suite STREQUAL arg_DIR)
            set(name "${arg_NAME_PREFIX}")
            if(name STREQUAL "")
                cmake_path(GET suite FILENAME name)
            endif()
        else()
            string(SUBSTRING "${suite}" 0 ${root_length} head)
            if(NOT head STREQUAL "${arg_DIR}/")
                _itf_add_failing_test("${failed_name}" "${arg_ERROR_SCRIPT}"
                    "${arg_CMAKE_COMMAND}"
                    "itf-run --check --list ${arg_DIR} named a suite outside it: ${suite}")
                return()
            endif()
            string(SUBSTRING "${suite}" ${root_length} -1 below)
            string(REPLACE "/" "." name "${below}")
            if(NOT arg_NAME_PREFIX STREQUAL "")
                set(name "${arg_NAME_PREFIX}.${name}")
            endif()
        endif()
        add_test("${name}" "${arg_ITF_RUN}" --check ${arg_ARGS} "${suite}")
        if(NOT arg_LABELS STREQUAL "")
            set_tests_properties("${name}" PROPERTIES LABELS "${arg_LABELS}")
        endif()
        if(NOT arg_PROPERTIES STREQUAL "")
            set_tests_properties("${name}" PROPERTIES ${arg_PROPERTIES})
        endif()
    endforeach()
endfunction()
