# Keeps Bullet inside the platform's physics: only the source files of platform/physics (and the internal headers
# they include) may include a Bullet header. Every other C++ file of the repository must not, and no public header of
# platform/physics (one outside internal/) may include a Bullet header or an internal header that reaches one, since
# whatever includes such a header would pull Bullet into game code.
#
#   cmake -DROOT=<source dir> [-DSKIP=<dir>;<dir>...] -P cmake/checks/bullet_confinement.cmake
#
# SKIP names folders not to scan (build trees); the folder "build" and hidden folders under ROOT are never scanned.
# Fails naming each file and line that breaks the rule.
cmake_minimum_required(VERSION 3.25)

if(NOT ROOT OR NOT IS_DIRECTORY "${ROOT}")
  message(FATAL_ERROR "bullet_confinement: pass -DROOT=<source dir>")
endif()
get_filename_component(ROOT "${ROOT}" REALPATH)

set(_physics "platform/physics")
# Bullet's own headers: the umbrella headers and everything under its library folders, with or without "bullet/".
set(_bullet_folders "LinearMath|BulletCollision|BulletDynamics|BulletSoftBody|BulletInverseDynamics|Bullet3[A-Za-z]*")
set(_bullet_header "^(bullet/)?(bt[A-Z][A-Za-z0-9_]*\\.h|(${_bullet_folders})/)")

# ---- The files ----

include("${CMAKE_CURRENT_LIST_DIR}/source_files.cmake")
rovanta_source_files("${ROOT}" "${SKIP}" _files)

# ---- The rules ----

set(_failures "")

# Every file outside platform/physics: no Bullet header at all. Headers of platform/physics: remember their includes.
set(_physics_headers "")
foreach(file IN LISTS _files)
  rovanta_read_includes("${ROOT}" "${file}" inc)
  if(file MATCHES "^${_physics}/")
    if(file MATCHES "\\.(h|hh|hpp|inl)$")
      list(APPEND _physics_headers "${file}")
      set("_targets_${file}" "${inc_targets}")
      set("_lines_${file}" "${inc_lines}")
    endif()
    continue()
  endif()
  foreach(target number IN ZIP_LISTS inc_targets inc_lines)
    if(target MATCHES "${_bullet_header}")
      list(APPEND _failures "${file}:${number}: includes <${target}>, which only the source files of ${_physics} may")
    endif()
  endforeach()
endforeach()

# Sets `out` to how `header` (of platform/physics) reaches a Bullet header through the headers of platform/physics
# it includes, "" when it does not; `seen` guards against include cycles.
function(_bullet_path header seen out)
  set(path "")
  foreach(target number IN ZIP_LISTS "_targets_${header}" "_lines_${header}")
    if(target MATCHES "${_bullet_header}")
      set(path "${header}:${number} includes <${target}>")
      break()
    endif()
    if(target IN_LIST _physics_headers AND NOT target IN_LIST seen)
      _bullet_path("${target}" "${seen};${header}" inner)
      if(inner)
        set(path "${header}:${number} includes ${target}, ${inner}")
        break()
      endif()
    endif()
  endforeach()
  set(${out} "${path}" PARENT_SCOPE)
endfunction()

# Public headers of platform/physics: neither Bullet itself nor an internal header that reaches it.
foreach(header IN LISTS _physics_headers)
  if(header MATCHES "^${_physics}/internal/")
    continue()
  endif()
  foreach(target number IN ZIP_LISTS "_targets_${header}" "_lines_${header}")
    if(target MATCHES "${_bullet_header}")
      list(APPEND _failures
           "${header}:${number}: public header includes <${target}>, which only the source files of ${_physics} may")
    elseif(target MATCHES "^${_physics}/internal/" AND target IN_LIST _physics_headers)
      _bullet_path("${target}" "${header}" reached)
      if(reached)
        list(APPEND _failures
             "${header}:${number}: public header includes ${target}, which reaches Bullet: ${reached}")
      endif()
    endif()
  endforeach()
endforeach()

rovanta_check_result("${_failures}" "${_files}" "Bullet leaks out of ${_physics}" "include(s)" "Bullet stays in ${_physics}")
