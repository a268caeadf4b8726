# Shared build settings and the helpers every folder library uses.

add_library(rovanta_options INTERFACE)
target_compile_options(rovanta_options INTERFACE -Wall -Wextra -Wpedantic)
if(ROVANTA_WERROR)
  target_compile_options(rovanta_options INTERFACE -Werror)
endif()

if(ROVANTA_SANITIZE STREQUAL "address")
  set(_rovanta_san -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
elseif(ROVANTA_SANITIZE STREQUAL "thread")
  set(_rovanta_san -fsanitize=thread -fno-omit-frame-pointer)
elseif(NOT ROVANTA_SANITIZE STREQUAL "")
  message(FATAL_ERROR "ROVANTA_SANITIZE must be empty, 'address' or 'thread', not '${ROVANTA_SANITIZE}'")
endif()
if(_rovanta_san)
  target_compile_options(rovanta_options INTERFACE ${_rovanta_san})
  target_link_options(rovanta_options INTERFACE ${_rovanta_san})
endif()

# rovanta_library(NAME [DEPS lib...]) creates the static library rovanta_NAME for one folder; its sources are added
# by the folder's CMakeLists.txt files with target_sources. Includes are rooted at the repository: "platform/event.h".
function(rovanta_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_library(rovanta_${name} STATIC)
  target_include_directories(rovanta_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(rovanta_${name} PUBLIC rovanta_options ${ARG_DEPS})
endfunction()

# rovanta_test_program(NAME [DEPS lib...]) creates rovanta_NAME_tests, the one test program of library rovanta_NAME;
# test sources are added with target_sources and every test is registered with CTest.
function(rovanta_test_program name)
  if(NOT ROVANTA_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(rovanta_${name}_tests)
  target_link_libraries(rovanta_${name}_tests PRIVATE rovanta_${name} rovanta_testing ${ARG_DEPS}
                        GTest::gmock GTest::gtest rovanta_test_main)
  gtest_discover_tests(rovanta_${name}_tests DISCOVERY_TIMEOUT 120 DISCOVERY_MODE PRE_TEST)
endfunction()
include(${CMAKE_CURRENT_LIST_DIR}/rovanta_fuzz.cmake)
