# The launch benchmarks run this build's application, content tools and content server, and make
# their content folders with the tests' helpers.
add_dependencies(${BENCH_TARGET} crisp_app crisp-content crisp-serve crisp-pack)
target_compile_definitions(${BENCH_TARGET} PRIVATE CRISP_BIN_DIR="${PROJECT_BINARY_DIR}/bin"
                                                   CRISP_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
target_sources(${BENCH_TARGET} PRIVATE
  ${PROJECT_SOURCE_DIR}/tests/common/ContentFolder.cpp
  ${PROJECT_SOURCE_DIR}/tests/common/TempDir.cpp)
target_include_directories(${BENCH_TARGET} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
