# Run after a QTest suite is built (cmake -D PARAMS=FILE -P qtest_functions.cmake): asks the built suite for its
# test functions (SUITE -functions) and writes the CTest file that makes each one a test of its own,
# SUITE_NAME.function. The built suite is what answers, so the tests are exactly the functions it has.
#
# PARAMS, written by razitko_test, sets: suite (the executable), name, environment (the tests' ENVIRONMENT,
# under which the suite is also asked), labels, directory (where the tests run), tests_file (the file to write).
include(${PARAMS})

# No list of an older build survives a failure here: CTest then reports the suite as not built.
file(REMOVE ${tests_file})

foreach(entry IN LISTS environment)
    string(FIND "${entry}" "=" at)
    string(SUBSTRING "${entry}" 0 ${at} variable)
    math(EXPR at "${at} + 1")
    string(SUBSTRING "${entry}" ${at} -1 value)
    set(ENV{${variable}} "${value}")
endforeach()

execute_process(COMMAND ${suite} -functions
                OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE failed TIMEOUT 120)
if(failed)
    message(FATAL_ERROR "${suite} -functions failed (${failed}):\n${output}${errors}")
endif()

# One "function()" line each; whatever else the suite prints is no function.
string(REPLACE "\n" ";" lines "${output}")
set(content "# Made by qtest_functions.cmake from `${name} -functions` after each build of ${name}.\n")
set(count 0)
foreach(line IN LISTS lines)
    if(NOT line MATCHES "^([A-Za-z_][A-Za-z0-9_]*)\\(\\)$")
        continue()
    endif()
    set(function ${CMAKE_MATCH_1})
    if(function MATCHES "_data$|^(initTestCase|init|cleanup|cleanupTestCase)$")
        continue()
    endif()
    string(APPEND content
        "add_test([==[${name}.${function}]==] [==[${suite}]==] [==[${function}]==])\n"
        "set_tests_properties([==[${name}.${function}]==] PROPERTIES\n"
        "    ENVIRONMENT [==[${environment}]==] LABELS [==[${labels}]==]\n"
        "    WORKING_DIRECTORY [==[${directory}]==])\n")
    math(EXPR count "${count} + 1")
endforeach()
if(count EQUAL 0)
    message(FATAL_ERROR "${suite} -functions listed no test function:\n${output}${errors}")
endif()

# Whole or not at all: CTest may read the file while a build runs.
file(WRITE ${tests_file}.new "${content}")
file(RENAME ${tests_file}.new ${tests_file})
