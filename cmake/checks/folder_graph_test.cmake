# The folder-graph check against small trees, one kind of break each: every break must fail the check with a message
# that names the file, the line and the edge, and the clean tree must pass.
#
#   cmake -DWORK=<scratch folder> -P cmake/checks/folder_graph_test.cmake
cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED WORK)
  message(FATAL_ERROR "Pass -DWORK=<scratch folder>.")
endif()
set(_check "${CMAKE_CURRENT_LIST_DIR}/folder_graph.cmake")

# Two core units over the base, a layer above core, and test helpers that may use both.
set(_table [=[
[layers]
platform:
core: platform
data: core platform
testing: data core platform

[core]
core:
core/low: core
core/high: core core/low
core/side: core

[tests]
*_test.cpp
]=])

# The clean tree: every include runs along an edge of the table.
set(_clean
  platform/p.h "#pragma once\n"
  core/base.h "#include \"platform/p.h\"\n#include <vector>\n"
  core/low/low.h "#include \"core/base.h\"\n"
  core/low/internal/secret.h "#pragma once\n"
  core/low/low.cpp "#include \"core/low/low.h\"\n\n#include \"core/low/internal/secret.h\"\n"
  core/low/low_test.cpp "#include \"core/low/internal/secret.h\"\n#include \"testing/helper.h\"\n"
  core/high/high.h "#include \"core/low/low.h\"\n#include \"third_party.h\"\n"
  core/side/side.h "#include \"core/base.h\"\n"
  data/d.h "#include \"core/high/high.h\"\n#include \"core/side/side.h\"\n"
  testing/helper.h "#include \"data/d.h\"\n")

set(_failures 0)

# _case(NAME EXPECT PATTERN [TABLE text] [FILES path content...]): builds the clean tree plus FILES in a fresh folder,
# runs the check over it and wants it to pass (EXPECT pass) or fail (EXPECT fail) with output matching PATTERN.
function(_case name expect pattern)
  cmake_parse_arguments(ARG "" "TABLE" "FILES" ${ARGN})
  set(_root "${WORK}/${name}")
  file(REMOVE_RECURSE "${_root}")
  set(_files ${_clean} ${ARG_FILES})
  list(LENGTH _files _count)
  math(EXPR _last "${_count} - 1")
  foreach(_i RANGE 0 ${_last} 2)
    math(EXPR _j "${_i} + 1")
    list(GET _files ${_i} _path)
    list(GET _files ${_j} _content)
    file(WRITE "${_root}/${_path}" "${_content}")
  endforeach()
  if(DEFINED ARG_TABLE)
    file(WRITE "${_root}/table.txt" "${ARG_TABLE}")
  else()
    file(WRITE "${_root}/table.txt" "${_table}")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" "-DROOT=${_root}" "-DTABLE=${_root}/table.txt" -P "${_check}"
                  RESULT_VARIABLE _result OUTPUT_VARIABLE _output ERROR_VARIABLE _output)
  set(_wrong "")
  if(expect STREQUAL "pass" AND NOT _result EQUAL 0)
    set(_wrong "the check failed")
  elseif(expect STREQUAL "fail" AND _result EQUAL 0)
    set(_wrong "the check passed")
  elseif(NOT _output MATCHES "${pattern}")
    set(_wrong "the output does not match '${pattern}'")
  endif()
  if(NOT _wrong STREQUAL "")
    message(NOTICE "${name}: ${_wrong}. The check said:\n${_output}")
    math(EXPR _count "${_failures} + 1")
    set(_failures ${_count} PARENT_SCOPE)
  endif()
endfunction()

_case(clean_tree_passes pass "Folder graph: 11 includes of 10 files follow table.txt")

_case(upward_include_is_named fail
      "core/low/up.h:2: #include \"core/high/high.h\": core/low -> core/high points upward: core/high already builds on core/low"
      FILES core/low/up.h "// reaches up\n#include \"core/high/high.h\"\n")

_case(unlisted_edge_is_named fail
      "core/high/lean.h:1: #include \"core/side/side.h\": core/high -> core/side is not an edge of table.txt \\(core/high may use: core core/low\\)"
      FILES core/high/lean.h "#include \"core/side/side.h\"\n")

_case(internal_header_of_another_unit_is_refused fail
      "core/high/peek.cpp:1: #include \"core/low/internal/secret.h\": internal/ headers are private to core/low"
      FILES core/high/peek.cpp "#include \"core/low/internal/secret.h\"\n")

_case(test_keeps_its_layer fail
      "core/low/reach_test.cpp:1: #include \"data/d.h\": core -> data points upward.*a test keeps its folder's edges"
      FILES core/low/reach_test.cpp "#include \"data/d.h\"\n")

_case(only_tests_use_testing fail
      "data/use.cpp:1: #include \"testing/helper.h\": testing/ holds the tests' helpers"
      FILES data/use.cpp "#include \"testing/helper.h\"\n")

_case(folder_outside_every_unit_is_named fail
      "core/stray/s.h: core/stray is in no unit of table.txt"
      FILES core/stray/s.h "#include \"core/base.h\"\n")

string(REPLACE "core/low: core\n" "core/low: core core/high\n" _cyclic "${_table}")
_case(cycle_in_the_table_is_named fail
      "the \\[core\\] table has a cycle: core/low -> core/high -> core/low"
      TABLE "${_cyclic}")

string(REPLACE "core/side: core\n" "core/side: core core/nowhere\n" _unknown "${_table}")
_case(unknown_name_in_the_table_is_named fail
      "the \\[core\\] line of core/side lists core/nowhere, which has no line of its own there"
      TABLE "${_unknown}")

if(_failures GREATER 0)
  message(FATAL_ERROR "${_failures} case(s) of the folder-graph check went wrong.")
endif()
message(STATUS "The folder-graph check passes the clean tree and names every break.")
