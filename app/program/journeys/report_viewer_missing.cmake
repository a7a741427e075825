# Runs the journey of the program without its report viewer: the journey executable linked
# (or copied) into a folder of its own, with the program's data beside it but not the
# report viewer module.
#   cmake -DJOURNEYS=<journey executable> -DDATA=<data folder> -DFOLDER=<scratch folder> -P report_viewer_missing.cmake
file(REMOVE_RECURSE ${FOLDER})
file(MAKE_DIRECTORY ${FOLDER})
file(CREATE_LINK ${JOURNEYS} ${FOLDER}/journey_tests COPY_ON_ERROR)
file(CREATE_LINK ${DATA} ${FOLDER}/data SYMBOLIC)
execute_process(COMMAND ${FOLDER}/journey_tests --gtest_filter=Journey.DISABLED_ReportsWithoutTheReportViewer
                        --gtest_also_run_disabled_tests --gtest_brief=1
                RESULT_VARIABLE journey)
file(REMOVE_RECURSE ${FOLDER})
if(NOT journey EQUAL 0)
  message(FATAL_ERROR "the journey without the report viewer failed")
endif()
