# Keeps every framework service behind its interface: outside the folder of a service's implementation, no C++ file
# may cast to the concrete service class (dynamic_cast, static_cast, reinterpret_cast, std::dynamic_pointer_cast,
# std::static_pointer_cast, std::reinterpret_pointer_cast). Callers reach a service through the interface declared in
# core (IDataService, IStateService, ...), which carries the whole contract; the service's own folder, its tests
# included, may use the class.
#
#   cmake -DROOT=<source dir> [-DSKIP=<dir>;<dir>...] -P cmake/checks/service_casts.cmake
#
# Fails naming each file and line that casts, the class and the interface to use instead.
cmake_minimum_required(VERSION 3.25)

if(NOT ROOT OR NOT IS_DIRECTORY "${ROOT}")
  message(FATAL_ERROR "service_casts: pass -DROOT=<source dir>")
endif()
get_filename_component(ROOT "${ROOT}" REALPATH)

# class|folder of its implementation|interface to use. A service whose class is still to be written is listed as
# soon as its interface exists, so the first caller outside its folder is stopped too.
set(_services
  "DataService|data|IDataService"
  "StateService|presentation/states|IStateService"
  "UIService|presentation/ui|IUIService"
  "LocalizationService|presentation/localization|ILocalizationService"
  "ScriptletHostService|core/host|IScriptletHostService"
  "AssetsService|core/assets|IAssetsService"
  "ActivityService|core/activity|IActivityService"
  "InputService|core/input|IInputService")

set(_cast "(dynamic_cast|static_cast|reinterpret_cast|dynamic_pointer_cast|static_pointer_cast|reinterpret_pointer_cast)")

include("${CMAKE_CURRENT_LIST_DIR}/source_files.cmake")
rovanta_source_files("${ROOT}" "${SKIP}" _files)

set(_failures "")
foreach(file IN LISTS _files)
  file(READ "${ROOT}/${file}" content)
  if(NOT content MATCHES "_cast")
    continue()
  endif()
  string(REPLACE ";" "," content "${content}")
  string(REPLACE "[" "(" content "${content}")
  string(REPLACE "]" ")" content "${content}")
  string(REPLACE "\n" ";" lines "${content}")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(NOT line MATCHES "${_cast}[ \t]*<")
      continue()
    endif()
    string(REGEX REPLACE "//.*$" "" code "${line}")
    foreach(entry IN LISTS _services)
      string(REPLACE "|" ";" parts "${entry}")
      list(GET parts 0 class)
      list(GET parts 1 folder)
      list(GET parts 2 interface)
      if(file MATCHES "^${folder}/")
        continue()
      endif()
      if(code MATCHES "${_cast}[ \t]*<[ \t]*(const[ \t]+)?([A-Za-z_][A-Za-z0-9_]*::)*${class}[ \t]*[*&>]")
        list(APPEND _failures "${file}:${number}: casts to ${class}; outside ${folder}/ use ${interface}")
      endif()
    endforeach()
  endforeach()
endforeach()

rovanta_check_result("${_failures}" "${_files}" "Concrete services reached past their interfaces" "cast(s)" "Services are reached through their interfaces")
