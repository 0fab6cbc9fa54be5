# pelkar_add_test(NAME <name> SOURCES <files...> LIBS <libraries...>)
# One Qt Test executable per source folder (two where a folder has windows:
# tst_core and tst_core_ui). Several test classes may share one executable:
# the support main runs every class registered with PELKAR_TEST. An executable
# that links pelkar_ui gets a QApplication, any other a QGuiApplication.
function(pelkar_add_test)
    cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    if(pelkar_ui IN_LIST T_LIBS)
        set(main pelkar_test_main_ui)
    else()
        set(main pelkar_test_main)
    endif()
    target_link_libraries(${T_NAME} PRIVATE ${main} pelkar_test_support ${T_LIBS} Qt6::Test)
    target_compile_definitions(${T_NAME} PRIVATE
        PELKAR_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures")
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    # Qt Test ends a single test function after five minutes, which a walk
    # through many commands in a sanitized program on two loaded cores can
    # take: only the whole entry's limit is left to stop a hang.
    set_tests_properties(${T_NAME} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;PELKAR_PROGRAM=$<TARGET_FILE:pelkar>;QTEST_FUNCTION_TIMEOUT=890000"
        TIMEOUT 900)
endfunction()

# pelkar_split_test(<name> PART <part> <test>... [PART <part> <test>...]...)
# Runs the test program <name> as several CTest entries, so that a parallel
# run on few cores never waits on one long program: each PART is an entry
# <name>/<part> over the tests it names, each a test class ("tst_StartUp")
# or one test function of a class ("tst_StartUp::crashedBatchIsRecovered").
# The entry <name> itself runs everything that no part names, so that a
# class or function added later runs too. A test named in two parts (or a
# class in one and a function of it in another) stops the configuration; a
# name the program does not hold fails the entry (the support main refuses
# it). The parts take the properties <name> has at the end of its folder's
# CMakeLists.txt (its environment, its time limit), wherever they are set.
function(pelkar_split_test NAME)
    set(parts)
    set(named)
    set(part)
    foreach(arg IN LISTS ARGN)
        if(arg STREQUAL "PART")
            set(part "")
        elseif(part STREQUAL "")
            set(part ${arg})
            list(APPEND parts ${part})
        else()
            string(REGEX REPLACE "::.*" "" class "${arg}")
            foreach(earlier IN LISTS named)
                string(REGEX REPLACE "::.*" "" earlierClass "${earlier}")
                if(earlier STREQUAL arg OR earlier STREQUAL class OR earlierClass STREQUAL arg)
                    message(FATAL_ERROR
                        "pelkar_split_test(${NAME}): ${arg} runs in more than one part")
                endif()
            endforeach()
            list(APPEND named ${arg})
            set_property(DIRECTORY APPEND PROPERTY PELKAR_SPLIT_${NAME}_${part} ${arg})
        endif()
    endforeach()
    # Made here, so that a parallel run starts them beside the program's
    # other entries rather than after every other test.
    foreach(part IN LISTS parts)
        add_test(NAME ${NAME}/${part} COMMAND ${NAME})
    endforeach()
    set_property(DIRECTORY PROPERTY PELKAR_SPLIT_${NAME} ${parts})
    set_property(DIRECTORY APPEND PROPERTY PELKAR_SPLIT_TESTS ${NAME})
    get_property(deferred DIRECTORY PROPERTY PELKAR_SPLIT_DEFERRED)
    if(NOT deferred)
        set_property(DIRECTORY PROPERTY PELKAR_SPLIT_DEFERRED TRUE)
        cmake_language(DEFER CALL pelkar_make_split_tests)
    endif()
endfunction()

# The properties of the entries of every pelkar_split_test of this folder,
# once its CMakeLists.txt has set those of the programs they split.
function(pelkar_make_split_tests)
    get_property(tests DIRECTORY PROPERTY PELKAR_SPLIT_TESTS)
    foreach(name IN LISTS tests)
        get_test_property(${name} ENVIRONMENT environment)
        get_test_property(${name} TIMEOUT timeout)
        get_property(parts DIRECTORY PROPERTY PELKAR_SPLIT_${name})
        set(named)
        set(shares)
        foreach(part IN LISTS parts)
            get_property(chosen DIRECTORY PROPERTY PELKAR_SPLIT_${name}_${part})
            list(APPEND named ${chosen})
            list(JOIN chosen "," only)
            set_tests_properties(${name}/${part} PROPERTIES
                ENVIRONMENT "${environment};PELKAR_TEST_ONLY=${only}" TIMEOUT ${timeout})
            list(APPEND shares "${name}/${part}=PELKAR_TEST_ONLY=${only}")
        endforeach()
        list(JOIN named "," skip)
        set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "PELKAR_TEST_SKIP=${skip}")
        list(APPEND shares "${name}=PELKAR_TEST_SKIP=${skip}")

        # Every test of the program runs in exactly one of its entries.
        list(JOIN shares "|" shares)
        add_test(NAME ${name}_entries_run_each_test_once
            COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${name}> "-DSHARES=${shares}"
                    -P ${PROJECT_SOURCE_DIR}/cmake/CheckSplitTest.cmake)
        set_tests_properties(${name}_entries_run_each_test_once PROPERTIES
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    endforeach()
endfunction()
