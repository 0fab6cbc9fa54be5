# Checks that the CTest entries one test program is split into (see
# pelkar_split_test) run each of its test functions exactly once, so that
# no test is left out of every entry nor run twice: the program lists the
# functions an entry's share would run (PELKAR_TEST_LIST), and each
# function the program holds must be in exactly one share. A share naming
# a test the program does not hold must fail the entry.
#
#   cmake -DPROGRAM=<file> "-DSHARES=<entry>=<VARIABLE>=<names>|..." -P CheckSplitTest.cmake
#
# Each share is an entry's name, the variable that chooses its tests
# (PELKAR_TEST_ONLY or PELKAR_TEST_SKIP) and their names, comma-separated.

function(list_tests out)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env PELKAR_TEST_LIST=1 ${ARGN} ${PROGRAM}
                    OUTPUT_VARIABLE listed ERROR_VARIABLE errors RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${PROGRAM} could not list its tests (${ARGN}): ${errors}")
    endif()
    string(REGEX MATCHALL "[^\n]+" listed "${listed}")
    set(${out} ${listed} PARENT_SCOPE)
endfunction()

list_tests(held)
if(NOT held)
    message(FATAL_ERROR "${PROGRAM} lists no tests at all")
endif()

string(REPLACE "|" ";" shares "${SHARES}")
set(faults)
foreach(share IN LISTS shares)
    string(REGEX MATCH "^([^=]+)=(.*)$" _ "${share}")
    set(entry ${CMAKE_MATCH_1})
    list_tests(run ${CMAKE_MATCH_2})
    if(NOT run)
        list(APPEND faults "the entry ${entry} runs no test")
    endif()
    foreach(test IN LISTS run)
        string(REPLACE "::" "." key "${test}")
        if(DEFINED runBy.${key})
            list(APPEND faults "${test} runs in ${runBy.${key}} and in ${entry}")
        else()
            set(runBy.${key} ${entry})
        endif()
    endforeach()
endforeach()
foreach(test IN LISTS held)
    string(REPLACE "::" "." key "${test}")
    if(NOT DEFINED runBy.${key})
        list(APPEND faults "${test} runs in no entry")
    endif()
endforeach()

# A name the program does not hold stops the entry, before it runs anything.
execute_process(COMMAND ${CMAKE_COMMAND} -E env PELKAR_TEST_ONLY=tst_NoSuchClass ${PROGRAM}
                OUTPUT_QUIET ERROR_VARIABLE errors RESULT_VARIABLE result)
if(result EQUAL 0 OR NOT errors MATCHES "No test class or function tst_NoSuchClass")
    list(APPEND faults "an entry naming a class the program does not hold still ran")
endif()

if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "The entries of ${PROGRAM} do not share its tests:\n  ${text}")
endif()
list(LENGTH held count)
message(STATUS "Each of the ${count} tests of ${PROGRAM} runs in exactly one entry")
