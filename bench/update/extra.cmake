# The update benchmarks serve their content from the nginx test fixture.
target_sources(${BENCH_TARGET} PRIVATE
  ${PROJECT_SOURCE_DIR}/tests/common/NginxServer.cpp
  ${PROJECT_SOURCE_DIR}/tests/common/TempDir.cpp)
target_include_directories(${BENCH_TARGET} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
