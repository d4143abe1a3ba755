# The include-direction check reads the source tree it was built from.
target_compile_definitions(${TEST_TARGET} PRIVATE CRISP_SOURCE_ROOT="${PROJECT_SOURCE_DIR}")
