add_dependencies(${TEST_TARGET} crisp-content)
target_compile_definitions(${TEST_TARGET} PRIVATE CRISP_CONTENT_TOOL="$<TARGET_FILE:crisp-content>")
