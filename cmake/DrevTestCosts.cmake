# The measured time of each ctest entry (cmake/test_costs.txt: "<seconds> <entry>" a line,
# written by scripts/test-costs), which ctest starts the entries by, the costliest first:
# so that no long entry starts late and ends alone. Used by the build (the benchmarks'
# entries, bench/CMakeLists.txt) and by DrevTestList.cmake (the test programs' entries).
#
#   drev_read_test_costs(<file>)    reads the file into this scope
#   drev_test_cost(<entry> <out>)   the entry's seconds; an entry not measured yet 1000,
#                                   before all others, since it may be long
function(drev_read_test_costs file)
  set(entries)
  set(seconds)
  file(STRINGS ${file} lines REGEX "^[0-9]")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([0-9.]+) (.+)$")
      list(APPEND seconds ${CMAKE_MATCH_1})
      list(APPEND entries "${CMAKE_MATCH_2}")
    endif()
  endforeach()
  set(DREV_TEST_COST_ENTRIES "${entries}" PARENT_SCOPE)
  set(DREV_TEST_COST_SECONDS "${seconds}" PARENT_SCOPE)
endfunction()

function(drev_test_cost entry out)
  list(FIND DREV_TEST_COST_ENTRIES "${entry}" index)
  if(index EQUAL -1)
    set(${out} 1000 PARENT_SCOPE)
  else()
    list(GET DREV_TEST_COST_SECONDS ${index} cost)
    set(${out} ${cost} PARENT_SCOPE)
  endif()
endfunction()
