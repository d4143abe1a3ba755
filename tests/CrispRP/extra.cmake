target_compile_definitions(${TEST_TARGET} PRIVATE CRISP_TEST_SOURCE_DIR="${TEST_DIR}"
                                                  CRISP_SCREENSHOT_DIR="${PROJECT_BINARY_DIR}/screenshots")
