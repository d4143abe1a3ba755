# Fuzz targets: every fuzz/<target>.cpp defines LLVMFuzzerTestOneInput; its seeds are
# fuzz/corpus/<target>/ and inputs that once failed are fuzz/regressions/<target>/.
#   CRISP_BUILD_FUZZ (clang only, `make fuzz`): each becomes the libFuzzer program fuzz_<target>,
#     with the whole framework instrumented for coverage; `fuzz_targets` builds them all.
#   otherwise, with the tests: each becomes fuzz_replay_<target>, which runs the target once on
#     every seed and regression input, as the CTest test fuzz_replay.<target>.
file(GLOB crisp_fuzz_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/fuzz/*.cpp)

if(CRISP_BUILD_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "The fuzz build needs clang (libFuzzer): configure with CXX=clang++")
  endif()
  # Coverage feedback from the framework itself, not only from the target files.
  add_compile_options(-fsanitize=fuzzer-no-link
                      -fsanitize-coverage-ignorelist=${PROJECT_SOURCE_DIR}/fuzz/support/coverage-ignorelist.txt)
  add_custom_target(fuzz_targets)
elseif(CRISP_BUILD_TESTS AND NOT CRISP_ONLY_THREADED_TESTS)
  enable_testing()
  set(crisp_fuzz_replay ON)
endif()

foreach(source IN LISTS crisp_fuzz_sources)
  get_filename_component(name ${source} NAME_WE)
  if(CRISP_BUILD_FUZZ)
    set(target fuzz_${name})
    add_executable(${target} ${source})
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    add_dependencies(fuzz_targets ${target})
  elseif(crisp_fuzz_replay)
    set(target fuzz_replay_${name})
    add_executable(${target} ${source} ${PROJECT_SOURCE_DIR}/fuzz/support/ReplayMain.cpp)
    add_test(NAME fuzz_replay.${name}
             COMMAND ${target} ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name} ${PROJECT_SOURCE_DIR}/fuzz/regressions/${name})
    set_tests_properties(fuzz_replay.${name} PROPERTIES TIMEOUT 600)
  else()
    continue()
  endif()
  crisp_warnings(${target})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE crisp)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz)
endforeach()
