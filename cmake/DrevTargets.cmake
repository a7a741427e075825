# Helpers shared by every folder of the build.

set(DREV_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})

set(DREV_WARNINGS -Wall -Wextra)

# Leaks inside system libraries that the tests and the programs they start may report.
set(DREV_LSAN_SUPPRESSIONS ${CMAKE_CURRENT_LIST_DIR}/lsan.supp)

# The environment of every test entry, which the programs a test starts inherit: no display,
# a locale of the C library's, and the leak suppressions (cmake/lsan.supp) added to the
# caller's LSAN_OPTIONS; leak detection itself stays on.
set(DREV_TEST_ENVIRONMENT "QT_QPA_PLATFORM=offscreen" "LC_ALL=C.UTF-8")
set(DREV_TEST_ENVIRONMENT_MODIFICATION "LSAN_OPTIONS=string_append::suppressions=${DREV_LSAN_SUPPRESSIONS}")
if(DREV_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  # The web engine frees objects with a size other than their allocation's, which clang's
  # AddressSanitizer reports as a new-delete type mismatch. Clang (before 19) compiles
  # DREV's own deletes without their size, so that the check could only ever fire inside the
  # web engine: the clang build leaves it out (GCC's build keeps it).
  list(APPEND DREV_TEST_ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::new_delete_type_mismatch=0")
endif()

# drev_batched(<target> ...): with DREV_UNITY the target's files are compiled in batches of
# DREV_UNITY_BATCH_SIZE, so that the headers they share (the standard library's, Qt's, the
# test framework's, the model's) are read once per batch. A file whose file-local names
# clash with another's is marked SKIP_UNITY_BUILD_INCLUSION in its folder. drev_library and
# drev_tests batch their targets; the Qt libraries of the windows call it themselves.
function(drev_batched)
  if(DREV_UNITY)
    foreach(target IN LISTS ARGN)
      set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${DREV_UNITY_BATCH_SIZE})
    endforeach()
  endif()
endfunction()

# drev_library(<name> <STATIC|SHARED> [NO_UNITY] [FUZZ] [DEPS ...])
# Sources: every .cpp of the folder's src/ (and the folder itself), found anew at
# each build, so that adding a file needs no edit here. Public headers: include/.
# FUZZ: a library that the fuzz targets link. Where they are built beside the tests
# (DREV_FUZZ_BESIDE) it gets a copy for them, <name>_fuzz, of the same files compiled with
# the fuzzer's coverage counters and comparison hooks (-fsanitize=fuzzer-no-link) and linked
# to the copies of its dependencies: in the library the tests use, the hooks would make the
# tests' plants take up to twice as long. A folder's own options of the library go to its
# copy too (drev_library_and_copy).
function(drev_library name kind)
  cmake_parse_arguments(ARG "NO_UNITY;FUZZ" "" "DEPS;PRIVATE_DEPS;SOURCES" ${ARGN})
  if(ARG_FUZZ AND DREV_FUZZ_BESIDE)
    set(copy_deps)
    foreach(dep IN LISTS ARG_DEPS)
      if(TARGET ${dep}_fuzz)
        list(APPEND copy_deps ${dep}_fuzz)
      else()
        list(APPEND copy_deps ${dep})
      endif()
    endforeach()
    set(copy_arguments)
    if(ARG_NO_UNITY)
      list(APPEND copy_arguments NO_UNITY)
    endif()
    if(ARG_SOURCES)
      list(APPEND copy_arguments SOURCES ${ARG_SOURCES})
    endif()
    drev_library(${name}_fuzz ${kind} ${copy_arguments} DEPS ${copy_deps} PRIVATE_DEPS ${ARG_PRIVATE_DEPS})
    target_compile_options(${name}_fuzz PRIVATE -fsanitize=fuzzer-no-link)
  endif()
  if(ARG_SOURCES)
    set(sources ${ARG_SOURCES})
  else()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
  endif()
  if(NOT sources)
    # A library whose code has not been written yet: an empty target keeps the tree
    # configurable while its folder fills.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE
        $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include>)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} ${kind} ${sources})
  if(NOT ARG_NO_UNITY)
    drev_batched(${name})
  endif()
  target_include_directories(${name} PUBLIC
      $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include>)
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${DREV_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# drev_library_and_copy(<out> <name>): in <out> the library and, where it has one, its copy
# for the fuzz targets (drev_library ... FUZZ), for the options a folder gives both.
function(drev_library_and_copy out name)
  set(targets ${name})
  if(TARGET ${name}_fuzz)
    list(APPEND targets ${name}_fuzz)
  endif()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# drev_tests(<name> DEPS ... [LABELS fast|slow] [SLOW <file> ...] [EACH_TEST] [FAST_BY_SUBJECT]
#            [DIR <folder>])
# One test executable of every *.cpp in the folder's tests/ (or DIR), found anew at each
# build, so that a new test file needs no edit here. After each link the build lists its
# tests and gives ctest its entries (DrevTestList.cmake), labelled `fast` or `slow`:
# - `slow`: every test of the executable (LABELS slow) or of the files named after SLOW,
#   the tests that calculate whole plants or start the program. Each slow file is an entry
#   of its own, <name>/<file> (run_samples_test.cpp: rules_tests/run_samples); with
#   EACH_TEST each of its tests is, <name>/<file>/<Suite.Test>, for the executables whose
#   every test starts the program and takes long.
# - `fast`: the other files together, one entry <name>: a test program's start costs about
#   a second under the sanitizers, more than most fast files take. With FAST_BY_SUBJECT one
#   entry per subject, the first word of the file names (configuration_options_test.cpp:
#   rules_tests/configuration), for executables of many files.
# ctest starts the entries the longest first, by their times in cmake/test_costs.txt
# (scripts/test-costs); a new entry, not timed yet, before all others.
function(drev_tests name)
  if(NOT DREV_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "EACH_TEST;FAST_BY_SUBJECT" "" "DEPS;LABELS;SOURCES;DIR;SLOW" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  endif()
  if(ARG_SOURCES)
    set(sources ${ARG_SOURCES})
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  endif()
  if(NOT sources)
    return()
  endif()
  if(NOT ARG_LABELS)
    set(ARG_LABELS fast)
  endif()
  add_executable(${name} ${sources})
  # The code under test is instrumented by the sanitizers; the test files themselves are
  # not (they still link the sanitizers' runtime), which halves their compile time.
  get_target_property(options ${name} COMPILE_OPTIONS)
  if(options)
    list(FILTER options EXCLUDE REGEX "^-fsanitize|^-fno-sanitize")
    set_target_properties(${name} PROPERTIES COMPILE_OPTIONS "${options}")
  endif()
  target_compile_options(${name} PRIVATE ${DREV_WARNINGS})
  target_include_directories(${name} PRIVATE ${ARG_DIR} ${CMAKE_SOURCE_DIR}/testing)
  drev_batched(${name})
  if(TARGET drev_test_headers)
    # The batches start from the test headers compiled once (testing/main/CMakeLists.txt),
    # which clang takes only with their options: position-independent code, as the test
    # programs that use Qt compile anyway.
    target_compile_options(${name} PRIVATE -fPIC)
    target_precompile_headers(${name} REUSE_FROM drev_test_headers)
  endif()
  if(DREV_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # A fixture in a file's anonymous namespace is a base of its tests; in a batch the file
    # is included, which GCC would take for a header.
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest drev_test_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
      DREV_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
      DREV_DATA_DIR="${CMAKE_BINARY_DIR}/bin/data")

  # A hung test fails within its limit instead of running until CI is stopped: a fast
  # file takes seconds, a slow one minutes (on two cores, sanitized). The limits leave room
  # for a machine whose every core is busy besides: there the fast entries took six to
  # eight times their stored cost (cmake/test_costs.txt), up to five minutes.
  set(environment ${DREV_TEST_ENVIRONMENT})
  set(environment_modification ${DREV_TEST_ENVIRONMENT_MODIFICATION})
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_tests.cmake)
  file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${name}_settings.cmake CONTENT
"set(TEST_EXECUTABLE [==[$<TARGET_FILE:${name}>]==])
set(TEST_NAME ${name})
set(TEST_LABEL [==[${ARG_LABELS}]==])
set(TEST_SLOW_FILES [==[${ARG_SLOW}]==])
set(TEST_EACH ${ARG_EACH_TEST})
set(TEST_FAST_BY_SUBJECT ${ARG_FAST_BY_SUBJECT})
set(TEST_TIMEOUT_FAST 600)
set(TEST_TIMEOUT_SLOW 1200)
set(TEST_COSTS [==[${DREV_CMAKE_DIR}/test_costs.txt]==])
set(TEST_ENVIRONMENT [==[${environment}]==])
set(TEST_ENVIRONMENT_MODIFICATION [==[${environment_modification}]==])
set(TEST_LSAN_SUPPRESSIONS [==[${DREV_LSAN_SUPPRESSIONS}]==])
set(TEST_WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==])
set(TEST_OUTPUT [==[${list_file}]==])
")
  # The entries are listed again whenever the executable or its settings change.
  add_custom_command(OUTPUT ${list_file}
      COMMAND ${CMAKE_COMMAND} -D SETTINGS=${CMAKE_CURRENT_BINARY_DIR}/${name}_settings.cmake
              -P ${DREV_CMAKE_DIR}/DrevTestList.cmake
      DEPENDS ${name} ${CMAKE_CURRENT_BINARY_DIR}/${name}_settings.cmake ${DREV_CMAKE_DIR}/DrevTestList.cmake
              ${DREV_CMAKE_DIR}/DrevTestCosts.cmake ${DREV_CMAKE_DIR}/test_costs.txt
      COMMENT "Listing the tests of ${name}"
      VERBATIM)
  add_custom_target(${name}_list ALL DEPENDS ${list_file})
  # ctest reads the entries when it starts; an executable not built yet shows as one
  # failing entry rather than as no test at all.
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
  file(WRITE ${include_file}
"if(EXISTS [==[${list_file}]==])
  include([==[${list_file}]==])
else()
  add_test([==[${name}/NOT_BUILT]==] [==[${name}_NOT_BUILT]==])
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# Fails the configuration when any of the given targets reaches Qt6::Widgets.
function(_drev_reaches_widgets target out)
  set(${out} FALSE PARENT_SCOPE)
  if(NOT TARGET ${target})
    return()
  endif()
  get_target_property(aliased ${target} ALIASED_TARGET)
  if(aliased)
    set(target ${aliased})
  endif()
  if(target STREQUAL "Qt6::Widgets")
    set(${out} TRUE PARENT_SCOPE)
    return()
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(libs ${target} INTERFACE_LINK_LIBRARIES)
  else()
    get_target_property(libs ${target} LINK_LIBRARIES)
    get_target_property(ilibs ${target} INTERFACE_LINK_LIBRARIES)
    if(ilibs)
      list(APPEND libs ${ilibs})
    endif()
  endif()
  if(NOT libs)
    return()
  endif()
  foreach(lib IN LISTS libs)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
    if(lib MATCHES "^drev_")
      _drev_reaches_widgets(${lib} sub)
      if(sub)
        set(${out} TRUE PARENT_SCOPE)
        return()
      endif()
    elseif(lib MATCHES "Widgets")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

function(drev_forbid_widgets)
  foreach(t IN LISTS ARGN)
    if(TARGET ${t})
      _drev_reaches_widgets(${t} bad)
      if(bad)
        message(FATAL_ERROR "${t} must not link Qt Widgets: it never shows a window.")
      endif()
    endif()
  endforeach()
endfunction()

# A program or test that reads the shipped data beside it waits for the data's build.
function(drev_needs_shipped_data target)
  foreach(data_target drev_data drev_archives drev_stylesheets drev_kuda_template drev_help)
    if(TARGET ${data_target})
      add_dependencies(${target} ${data_target})
    endif()
  endforeach()
endfunction()
