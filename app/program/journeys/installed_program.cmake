# Installs the build into a folder of its own with the journey executable beside the
# program, and runs the installed program's journey there.
#   cmake -DBUILD=<build folder> -DPREFIX=<install folder> -P installed_program.cmake
file(REMOVE_RECURSE ${PREFIX})
foreach(component "" journeys)
  if(component)
    set(only --component ${component})
  else()
    set(only)
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} ${only}
                  RESULT_VARIABLE installed OUTPUT_QUIET)
  if(NOT installed EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${installed}")
  endif()
endforeach()
execute_process(COMMAND ${PREFIX}/bin/journey_tests --gtest_filter=Journey.DISABLED_InstalledProgram
                        --gtest_also_run_disabled_tests --gtest_brief=1
                RESULT_VARIABLE journey)
file(REMOVE_RECURSE ${PREFIX})
if(NOT journey EQUAL 0)
  message(FATAL_ERROR "the installed program's journey failed")
endif()
