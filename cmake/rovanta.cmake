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

# Precompiled headers: the standard headers nearly every source includes, parsed once for the whole build instead of
# once per source. Every library and program compiles with the same flags, so one precompiled header serves them all
# (rovanta_pch builds it; the test programs share a second one that adds GoogleTest, rovanta_test_pch).
# Only headers that change with the toolchain go in: our own headers stay out. A header that leans on them for a
# standard include still compiles everywhere, so `--target rovanta_headers_alone` (testing/examples) compiles each
# public header alone, without them. GCC warns (an error with ROVANTA_WERROR) when a source cannot use the shared
# one. -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON builds without.
# Only the Debug build (the dev preset) uses them by default: that is where parsing is a large part of compiling,
# while the optimised builds spend their time in the optimiser, and there GCC 12 reports false -Warray-bounds inside
# <string> when it comes from a precompiled header (tsan), and clang refuses one built without the coverage
# instrumentation the fuzz preset adds to the libraries under test.
if(NOT CMAKE_BUILD_TYPE STREQUAL "Debug" AND NOT DEFINED CMAKE_DISABLE_PRECOMPILE_HEADERS)
  set(CMAKE_DISABLE_PRECOMPILE_HEADERS ON)
endif()
set(ROVANTA_PCH_HEADERS
  <algorithm> <any> <array> <atomic> <cmath> <cstddef> <cstdint> <functional> <limits> <memory> <mutex> <optional>
  <sstream> <stdexcept> <string> <string_view> <system_error> <tuple> <type_traits> <unordered_map> <utility>
  <variant> <vector>)
add_library(rovanta_pch OBJECT ${CMAKE_CURRENT_LIST_DIR}/pch.cpp)
target_link_libraries(rovanta_pch PRIVATE rovanta_options)
target_precompile_headers(rovanta_pch PRIVATE ${ROVANTA_PCH_HEADERS})

# rovanta_test_precompiled_header(): creates rovanta_test_pch, once GoogleTest is found.
function(rovanta_test_precompiled_header)
  add_library(rovanta_test_pch OBJECT ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/pch.cpp)
  target_link_libraries(rovanta_test_pch PRIVATE rovanta_options GTest::gmock)
  target_precompile_headers(rovanta_test_pch PRIVATE <gtest/gtest.h> <gmock/gmock.h> ${ROVANTA_PCH_HEADERS})
endfunction()

# rovanta_library(NAME [DEPS lib...]) creates the static library rovanta_NAME for one folder; its sources are added
# by the folder's CMakeLists.txt files with target_sources. Includes are rooted at the repository: "platform/event.h".
function(rovanta_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_library(rovanta_${name} STATIC)
  target_include_directories(rovanta_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(rovanta_${name} PUBLIC rovanta_options ${ARG_DEPS})
  target_precompile_headers(rovanta_${name} REUSE_FROM rovanta_pch)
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
  target_precompile_headers(rovanta_${name}_tests REUSE_FROM rovanta_test_pch)
  gtest_discover_tests(rovanta_${name}_tests DISCOVERY_TIMEOUT 120 DISCOVERY_MODE PRE_TEST)
endfunction()
include(${CMAKE_CURRENT_LIST_DIR}/rovanta_fuzz.cmake)
