# Run by the build whenever a test executable is linked or its settings change (cmake -P):
# lists its tests with their source files and writes the ctest entries of the executable
# (see drev_tests in DrevTargets.cmake), so that ctest spreads them over the cores.
#
#   -D SETTINGS=<file>  the executable's settings, written by drev_tests at configure time:
#                       TEST_EXECUTABLE, TEST_NAME, TEST_LABEL (fast or slow), TEST_SLOW_FILES
#                       (file names whose tests are slow), TEST_EACH (one entry per slow test),
#                       TEST_FAST_BY_SUBJECT (the fast files' entries by subject word),
#                       TEST_TIMEOUT_FAST, TEST_TIMEOUT_SLOW, TEST_COSTS (cmake/test_costs.txt),
#                       TEST_ENVIRONMENT, TEST_ENVIRONMENT_MODIFICATION, TEST_LSAN_SUPPRESSIONS,
#                       TEST_WORKING_DIRECTORY, TEST_OUTPUT (the ctest file)
#
# An entry runs its test suites whole (Suite.*) when it holds all of a suite's tests, and
# its tests by name otherwise (a fixture shared by files of several entries).
cmake_minimum_required(VERSION 3.25)
include(${SETTINGS})

# The measured time of each entry, which ctest starts the longest first by.
include(${CMAKE_CURRENT_LIST_DIR}/DrevTestCosts.cmake)
drev_read_test_costs(${TEST_COSTS})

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
# tests; for each suite S, suite_tests_<S> its tests.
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
    set(suite_tests_${suite_key})
    string(JSON test_count LENGTH "${suite}" testsuite)
    math(EXPR last_test "${test_count} - 1")
    foreach(j RANGE ${last_test})
      string(JSON test_name GET "${suite}" testsuite ${j} name)
      # A disabled test runs only through the entry that lays out its tree.
      if(test_name MATCHES "^DISABLED_" OR suite_name MATCHES "^DISABLED_")
        continue()
      endif()
      string(JSON test_file GET "${suite}" testsuite ${j} file)
      string(MAKE_C_IDENTIFIER "${test_file}" file_key)
      if(NOT DEFINED tests_${file_key})
        list(APPEND files "${test_file}")
        set(tests_${file_key})
      endif()
      list(APPEND tests_${file_key} "${suite_name}.${test_name}")
      list(APPEND suite_tests_${suite_key} "${suite_name}.${test_name}")
    endforeach()
  endforeach()
endif()

# The entries: each slow file on its own (or each of its tests, TEST_EACH); the fast files
# together, one entry for the executable (or one per subject word, TEST_FAST_BY_SUBJECT):
# a test program's start costs about a second under the sanitizers, more than most fast
# files take.
set(groups)
foreach(test_file IN LISTS files)
  string(MAKE_C_IDENTIFIER "${test_file}" file_key)
  get_filename_component(file_name "${test_file}" NAME)
  string(REGEX REPLACE "(_test)?\\.[^.]*$" "" subject "${file_name}")
  if(TEST_LABEL STREQUAL "slow" OR file_name IN_LIST TEST_SLOW_FILES OR subject IN_LIST TEST_SLOW_FILES)
    if(TEST_EACH)
      foreach(test IN LISTS tests_${file_key})
        string(MAKE_C_IDENTIFIER "${test}" test_key)
        set(group "each_${test_key}")
        set(group_name_${group} "${TEST_NAME}/${subject}/${test}")
        set(group_tests_${group} "${test}")
        set(group_slow_${group} TRUE)
        set(group_of_${test_key} ${group})
        list(APPEND groups ${group})
      endforeach()
      continue()
    endif()
    set(group "file_${file_key}")
    set(group_name_${group} "${TEST_NAME}/${subject}")
    set(group_slow_${group} TRUE)
  else()
    if(TEST_FAST_BY_SUBJECT)
      string(REGEX REPLACE "_.*$" "" word "${subject}")
      set(group "word_${word}")
      set(group_name_${group} "${TEST_NAME}/${word}")
    else()
      set(group "fast")
      set(group_name_${group} "${TEST_NAME}")
    endif()
    set(group_slow_${group} FALSE)
  endif()
  if(NOT group IN_LIST groups)
    list(APPEND groups ${group})
    set(group_tests_${group})
  endif()
  list(APPEND group_tests_${group} ${tests_${file_key}})
  foreach(test IN LISTS tests_${file_key})
    string(MAKE_C_IDENTIFIER "${test}" test_key)
    set(group_of_${test_key} ${group})
  endforeach()
endforeach()

set(text "# Written by cmake/DrevTestList.cmake after ${TEST_NAME} was linked.\n")
foreach(group IN LISTS groups)
  # The suites held whole by the group, then the single tests of the others (a fixture
  # shared with files of other entries).
  set(patterns)
  set(group_suites)
  foreach(test IN LISTS group_tests_${group})
    string(REGEX MATCH "^[^.]+" suite_name "${test}")
    list(APPEND group_suites "${suite_name}")
  endforeach()
  list(REMOVE_DUPLICATES group_suites)
  foreach(suite_name IN LISTS group_suites)
    string(MAKE_C_IDENTIFIER "${suite_name}" suite_key)
    set(whole TRUE)
    foreach(test IN LISTS suite_tests_${suite_key})
      string(MAKE_C_IDENTIFIER "${test}" test_key)
      if(NOT group_of_${test_key} STREQUAL group)
        set(whole FALSE)
        break()
      endif()
    endforeach()
    if(whole)
      list(APPEND patterns "${suite_name}.*")
    else()
      foreach(test IN LISTS group_tests_${group})
        if(test MATCHES "^([^.]+)\\.")
          if(CMAKE_MATCH_1 STREQUAL suite_name)
            list(APPEND patterns "${test}")
          endif()
        endif()
      endforeach()
    endif()
  endforeach()
  list(JOIN patterns ":" filter)

  if(group_slow_${group})
    set(label slow)
    set(timeout ${TEST_TIMEOUT_SLOW})
  else()
    set(label fast)
    set(timeout ${TEST_TIMEOUT_FAST})
  endif()
  set(entry "${group_name_${group}}")
  drev_test_cost("${entry}" cost)
  set(modification "${TEST_ENVIRONMENT_MODIFICATION}")
  # The journey on an X display: the X11 platform's keyboard library copies names of a
  # given length that end without a NUL (strndup), which the sanitizer's strict string
  # check takes for a read beyond them; every other entry keeps the check.
  if(entry MATCHES "window_stacking_journey")
    list(APPEND modification "ASAN_OPTIONS=string_append::strict_string_checks=0")
  endif()
  string(APPEND text
      "add_test([==[${entry}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==] --gtest_brief=1)\n"
      "set_tests_properties([==[${entry}]==] PROPERTIES LABELS ${label} TIMEOUT ${timeout} COST ${cost}"
      " WORKING_DIRECTORY [==[${TEST_WORKING_DIRECTORY}]==] ENVIRONMENT [==[${TEST_ENVIRONMENT}]==]"
      " ENVIRONMENT_MODIFICATION [==[${modification}]==])\n")
endforeach()
if(NOT files)
  string(APPEND text "# ${TEST_NAME} holds no test.\n")
endif()

file(WRITE ${TEST_OUTPUT} "${text}")
file(REMOVE ${listing})
