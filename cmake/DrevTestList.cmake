# Run by the build whenever a test executable is linked or its settings change (cmake -P):
# lists its tests with their source files and writes the ctest entries of the executable,
# one per test file, so that ctest spreads the files over the cores and `ctest -R
# <executable>/<file>` runs one subject.
#
#   -D SETTINGS=<file>  the executable's settings, written by drev_tests at configure time:
#                       TEST_EXECUTABLE, TEST_NAME, TEST_LABEL (fast or slow), TEST_SLOW_FILES
#                       (file names whose tests are slow), TEST_TIMEOUT_FAST, TEST_TIMEOUT_SLOW,
#                       TEST_ENVIRONMENT, TEST_ENVIRONMENT_MODIFICATION, TEST_LSAN_SUPPRESSIONS,
#                       TEST_WORKING_DIRECTORY, TEST_OUTPUT (the ctest file)
#
# A file's entry runs its test suites whole (Suite.*) when the file holds all of a suite's
# tests, and its tests by name otherwise (a fixture shared by several files).
cmake_minimum_required(VERSION 3.25)
include(${SETTINGS})

set(listing ${TEST_OUTPUT}.json)
file(REMOVE ${listing})
foreach(variable IN LISTS TEST_ENVIRONMENT)
  string(REGEX MATCH "^([^=]+)=(.*)$" _ "${variable}")
  set(ENV{${CMAKE_MATCH_1}} "${CMAKE_MATCH_2}")
endforeach()
set(ENV{LSAN_OPTIONS} "$ENV{LSAN_OPTIONS}:suppressions=${TEST_LSAN_SUPPRESSIONS}")
execute_process(COMMAND ${TEST_EXECUTABLE} --gtest_list_tests --gtest_output=json:${listing}
                WORKING_DIRECTORY ${TEST_WORKING_DIRECTORY}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0 OR NOT EXISTS ${listing})
  message(FATAL_ERROR "${TEST_NAME} could not list its tests (exit ${result}):\n${output}")
endif()
file(READ ${listing} json)

# files: the test files in order of first appearance; for each file F, tests_<F> its
# tests; for each suite S, suite_files_<S> the files that hold its tests.
set(files)
set(suites)
string(JSON suite_count LENGTH "${json}" testsuites)
if(suite_count GREATER 0)
  math(EXPR last_suite "${suite_count} - 1")
  foreach(i RANGE ${last_suite})
    # One suite's text at a time: each look-up then parses a small document.
    string(JSON suite GET "${json}" testsuites ${i})
    string(JSON suite_name GET "${suite}" name)
    list(APPEND suites "${suite_name}")
    string(MAKE_C_IDENTIFIER "${suite_name}" suite_key)
    set(suite_files_${suite_key})
    string(JSON test_count LENGTH "${suite}" testsuite)
    math(EXPR last_test "${test_count} - 1")
    foreach(j RANGE ${last_test})
      string(JSON test_name GET "${suite}" testsuite ${j} name)
      string(JSON test_file GET "${suite}" testsuite ${j} file)
      string(MAKE_C_IDENTIFIER "${test_file}" file_key)
      if(NOT DEFINED tests_${file_key})
        list(APPEND files "${test_file}")
        set(tests_${file_key})
        set(suites_${file_key})
      endif()
      list(APPEND tests_${file_key} "${suite_name}.${test_name}")
      list(APPEND suites_${file_key} "${suite_name}")
      list(APPEND suite_files_${suite_key} "${test_file}")
    endforeach()
  endforeach()
endif()

set(text "# Written by cmake/DrevTestList.cmake after ${TEST_NAME} was linked.\n")
foreach(test_file IN LISTS files)
  string(MAKE_C_IDENTIFIER "${test_file}" file_key)
  # The suites held whole by this file, then the single tests of the others.
  set(patterns)
  list(REMOVE_DUPLICATES suites_${file_key})
  foreach(suite_name IN LISTS suites_${file_key})
    string(MAKE_C_IDENTIFIER "${suite_name}" suite_key)
    set(holders ${suite_files_${suite_key}})
    list(REMOVE_DUPLICATES holders)
    list(LENGTH holders holder_count)
    if(holder_count EQUAL 1)
      list(APPEND patterns "${suite_name}.*")
    else()
      foreach(test IN LISTS tests_${file_key})
        if(test MATCHES "^([^.]+)\\.")
          if(CMAKE_MATCH_1 STREQUAL suite_name)
            list(APPEND patterns "${test}")
          endif()
        endif()
      endforeach()
    endif()
  endforeach()
  list(JOIN patterns ":" filter)

  get_filename_component(file_name "${test_file}" NAME)
  string(REGEX REPLACE "(_test)?\\.[^.]*$" "" subject "${file_name}")
  set(label ${TEST_LABEL})
  if(file_name IN_LIST TEST_SLOW_FILES OR subject IN_LIST TEST_SLOW_FILES)
    set(label slow)
  endif()
  if("slow" IN_LIST label)
    set(timeout ${TEST_TIMEOUT_SLOW})
    # Started first: with no timings of an earlier run, ctest starts the costliest first.
    set(cost 1000)
  else()
    set(timeout ${TEST_TIMEOUT_FAST})
    list(LENGTH tests_${file_key} cost)
  endif()
  set(entry "${TEST_NAME}/${subject}")
  string(APPEND text
      "add_test([==[${entry}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==] --gtest_brief=1)\n"
      "set_tests_properties([==[${entry}]==] PROPERTIES LABELS [==[${label}]==] TIMEOUT ${timeout} COST ${cost}"
      " WORKING_DIRECTORY [==[${TEST_WORKING_DIRECTORY}]==] ENVIRONMENT [==[${TEST_ENVIRONMENT}]==]"
      " ENVIRONMENT_MODIFICATION [==[${TEST_ENVIRONMENT_MODIFICATION}]==])\n")
endforeach()
if(NOT files)
  string(APPEND text "# ${TEST_NAME} holds no test.\n")
endif()

file(WRITE ${TEST_OUTPUT} "${text}")
file(REMOVE ${listing})
