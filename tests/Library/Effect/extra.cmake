add_dependencies(${TEST_TARGET} crisp-content)
target_compile_definitions(${TEST_TARGET} PRIVATE CRISP_CONTENT_TOOL="$<TARGET_FILE:crisp-content>")
target_compile_definitions(${TEST_TARGET} PRIVATE CRISP_TEST_SOURCE_DIR="${TEST_DIR}"
                                                  CRISP_SCREENSHOT_DIR="${PROJECT_BINARY_DIR}/screenshots")
