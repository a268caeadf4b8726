# rovanta_fuzz_target(NAME name SOURCE file LIBRARY lib CORPUS dir TEST test): a libFuzzer target. Every test build
# replays the seed corpus through it as one CTest test (NAME_replay); a clang build with ROVANTA_BUILD_FUZZ=ON
# (preset `fuzz`) also links NAME with libFuzzer for open-ended runs:
#   cmake --preset fuzz && cmake --build --preset fuzz --target NAME
option(ROVANTA_BUILD_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
set(ROVANTA_FUZZ_REPLAY_MAIN ${CMAKE_CURRENT_LIST_DIR}/../core/json/fuzz/replay_main.cpp)

function(rovanta_fuzz_target)
  cmake_parse_arguments(ARG "" "NAME;SOURCE;LIBRARY;CORPUS;TEST" "" ${ARGN})
  if(ROVANTA_BUILD_TESTS)
    add_executable(${ARG_NAME}_replay ${ARG_SOURCE} ${ROVANTA_FUZZ_REPLAY_MAIN})
    target_link_libraries(${ARG_NAME}_replay PRIVATE ${ARG_LIBRARY})
    target_precompile_headers(${ARG_NAME}_replay REUSE_FROM rovanta_pch)
    add_test(NAME ${ARG_TEST} COMMAND ${ARG_NAME}_replay ${ARG_CORPUS})
  endif()
  if(ROVANTA_BUILD_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
      message(FATAL_ERROR "ROVANTA_BUILD_FUZZ needs clang (libFuzzer); use the fuzz preset")
    endif()
    # Coverage feedback needs the code under test instrumented, not only the target.
    target_compile_options(${ARG_LIBRARY} PRIVATE -fsanitize=fuzzer-no-link)
    add_executable(${ARG_NAME} ${ARG_SOURCE})
    target_compile_options(${ARG_NAME} PRIVATE -fsanitize=fuzzer)
    target_link_options(${ARG_NAME} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBRARY})
  endif()
endfunction()
