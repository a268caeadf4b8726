# Keeps the window where it belongs: only the application (app/), the benchmarks (bench/) and platform/view itself
# include platform/view's headers, so nothing of the game or the framework knows that a view exists; and only the
# sources of platform/view and the application's tests (which speak the window's event queue as a player would)
# include SDL or OpenGL headers.
#
#   cmake -DROOT=<source dir> [-DSKIP=<dir>;<dir>...] -P cmake/checks/view_confinement.cmake
#
# Fails naming each file and line that breaks the rule.
cmake_minimum_required(VERSION 3.25)

if(NOT ROOT OR NOT IS_DIRECTORY "${ROOT}")
  message(FATAL_ERROR "view_confinement: pass -DROOT=<source dir>")
endif()
get_filename_component(ROOT "${ROOT}" REALPATH)

include("${CMAKE_CURRENT_LIST_DIR}/source_files.cmake")
rovanta_source_files("${ROOT}" "${SKIP}" _files)

set(_display_header "^(SDL[A-Za-z0-9_]*\\.h|SDL2/|epoxy/|GL/|GLES[0-9]*/|EGL/|X11/)")
set(_failures "")
foreach(file IN LISTS _files)
  rovanta_read_includes("${ROOT}" "${file}" inc)
  foreach(target number IN ZIP_LISTS inc_targets inc_lines)
    if(target MATCHES "^platform/view/" AND NOT file MATCHES "^(app|bench|platform/view)/")
      list(APPEND _failures "${file}:${number}: includes ${target}; only app/, bench/ and platform/view/ may")
    elseif(target MATCHES "${_display_header}" AND NOT file MATCHES "^platform/view/.*\\.cpp$"
           AND NOT file MATCHES "^app/.*_test\\.cpp$")
      list(APPEND _failures "${file}:${number}: includes <${target}>; only the sources of platform/view may")
    endif()
  endforeach()
endforeach()

rovanta_check_result("${_failures}" "${_files}" "The view leaks out of platform/view" "include(s)"
                     "The view stays in platform/view")
