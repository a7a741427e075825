# The program starts without the web engine: no library it needs at start, directly or
# through another, is one of Qt WebEngine's (the report viewer module loads them with the
# first report window).
#   cmake -DPROGRAM=<drev> -P program_without_web_engine.cmake
execute_process(COMMAND ldd ${PROGRAM} OUTPUT_VARIABLE libraries RESULT_VARIABLE listed)
if(NOT listed EQUAL 0)
  message(FATAL_ERROR "ldd ${PROGRAM} failed: ${listed}")
endif()
string(REGEX MATCHALL "[^\n]*WebEngine[^\n]*" engine "${libraries}")
if(engine)
  message(FATAL_ERROR "${PROGRAM} needs the web engine at start:\n${engine}")
endif()
