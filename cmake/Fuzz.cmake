# libFuzzer targets: one executable per fuzz/*.cpp, each defining LLVMFuzzerTestOneInput.
#
# Included by the root CMakeLists.txt when BRICKGUARD_FUZZ is on (the `fuzz` preset, clang-14).
# The game libraries are instrumented too (fuzzer-no-link: coverage counters without libFuzzer's
# main), otherwise the fuzzer would only see coverage of the harness file and could not steer into
# the loaders. Address and undefined-behaviour sanitizers stop at the first fault.
#
# Run one:  build/fuzz/brickguard-fuzz-NAME fuzz/corpus/NAME  (the corpus folder is optional)

if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "BRICKGUARD_FUZZ needs clang (libFuzzer); use the `fuzz` preset")
endif()

set(BRICKGUARD_FUZZ_SANITIZERS address,undefined)
foreach(lib brickguard_engine brickguard_ecs brickguard_game)
  target_compile_options(${lib} PRIVATE -fsanitize=fuzzer-no-link,${BRICKGUARD_FUZZ_SANITIZERS}
    -fno-omit-frame-pointer)
  # Whatever links an instrumented library needs the sanitizer runtimes (e.g. the headless runner).
  target_link_options(${lib} INTERFACE -fsanitize=${BRICKGUARD_FUZZ_SANITIZERS})
endforeach()

file(GLOB fuzz_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/*.cpp)
foreach(src ${fuzz_srcs})
  get_filename_component(name ${src} NAME_WE)
  set(target brickguard-fuzz-${name})
  add_executable(${target} ${src})
  target_compile_options(${target} PRIVATE -fsanitize=fuzzer,${BRICKGUARD_FUZZ_SANITIZERS} -fno-omit-frame-pointer)
  target_link_options(${target} PRIVATE -fsanitize=fuzzer,${BRICKGUARD_FUZZ_SANITIZERS})
  target_link_libraries(${target} PRIVATE brickguard_warnings)
  brickguard_link_game(${target})
endforeach()

if(NOT fuzz_srcs)
  message(STATUS "No fuzz targets yet (fuzz/*.cpp)")
endif()
