# The layer check on the fixture: exactly its one include against the graph fails it, named
# with its file, line and arrow; nested folders, comments, strings and system includes pass.
execute_process(
  COMMAND ${CMAKE_COMMAND} -DQX_LAYERS_TABLE=${CMAKE_CURRENT_LIST_DIR}/fixture/layers.md
          -DQX_SOURCE_ROOT=${CMAKE_CURRENT_LIST_DIR}/fixture/src -P ${CHECKER}
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(all "${out}${err}")
if(result EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with an include against its layers:\n${all}")
endif()
string(REGEX MATCHALL "[^\n]*is against the layers[^\n]*" faults "${all}")
set(expected "src/low/back.cpp:3: low -> high is against the layers (\"high/top.h\")")
if(NOT faults STREQUAL expected)
  message(FATAL_ERROR "expected only\n  ${expected}\ngot:\n${all}")
endif()
