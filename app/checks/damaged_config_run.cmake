# rovanta run on a copy of the content whose configuration document no longer parses (one byte changed): with the
# build's packed copy beside the executable it starts from that copy; without one it exits with 1 and one line on
# standard error, never an abort. Run as:
#   cmake -DROVANTA=<rovanta> -DASSETS=<assets folder> -DWORK=<scratch folder in the build tree> -P damaged_config_run.cmake
foreach(var ROVANTA ASSETS WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "damaged_config_run: ${var} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE ${WORK})
file(COPY ${ASSETS}/ DESTINATION ${WORK}/assets)
set(document ${WORK}/assets/Resources/Core/config.json)
file(READ ${document} text)
string(FIND "${text}" ":" colon)
string(SUBSTRING "${text}" 0 ${colon} head)
math(EXPR rest "${colon} + 1")
string(SUBSTRING "${text}" ${rest} -1 tail)
file(WRITE ${document} "${head};${tail}")
# The run's saves and caches stay in the scratch folder.
set(ENV{XDG_DATA_HOME} ${WORK}/data)
set(ENV{XDG_CACHE_HOME} ${WORK}/cache)

# Runs `executable` on the damaged content and fails unless it exits with `expected` and its output holds `text`.
function(expect_run executable expected text)
  execute_process(COMMAND ${executable} --assets ${WORK}/assets --frames 30
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(FIND "${out}${err}" "${text}" found)
  if(NOT result EQUAL ${expected} OR found EQUAL -1)
    message(FATAL_ERROR "${executable} exited with ${result} (expected ${expected}, saying \"${text}\"):\n${out}${err}")
  endif()
endfunction()

expect_run(${ROVANTA} 0 "Loaded local config from compressed file.")
# The same executable seen from a folder with no packed resources beside it (a hard link, so that it is found by
# the path it was started from).
file(MAKE_DIRECTORY ${WORK}/alone/bin)
file(CREATE_LINK ${ROVANTA} ${WORK}/alone/bin/rovanta COPY_ON_ERROR)
expect_run(${WORK}/alone/bin/rovanta 1 "rovanta: the framework cannot start (no usable configuration); see the log")
file(REMOVE_RECURSE ${WORK})
