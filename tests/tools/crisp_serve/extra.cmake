add_dependencies(${TEST_TARGET} crisp-serve)
target_compile_definitions(${TEST_TARGET} PRIVATE CRISP_SERVE_PATH="$<TARGET_FILE:crisp-serve>")
