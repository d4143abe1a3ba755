# The windows are the shipped ones: templates and pictures from demo/packaged; the upgrade screen
# downloads content made by the real content tool.
add_dependencies(${TEST_TARGET} crisp-content)
target_compile_definitions(${TEST_TARGET} PRIVATE CRISP_CONTENT_TOOL="$<TARGET_FILE:crisp-content>"
                                                  CRISP_PACKAGED_RESOURCES="${PROJECT_SOURCE_DIR}/demo/packaged/Resources"
                                                  CRISP_TEST_SOURCE_DIR="${TEST_DIR}"
                                                  CRISP_SCREENSHOT_DIR="${PROJECT_BINARY_DIR}/screenshots")
