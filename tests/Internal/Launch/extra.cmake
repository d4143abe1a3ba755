# The launch tests build real content with the content tool and load the loader tests' module.
add_dependencies(${TEST_TARGET} crisp-content crisp_test_module)
target_compile_definitions(${TEST_TARGET} PRIVATE CRISP_TEST_MODULE_PATH="$<TARGET_FILE:crisp_test_module>")
# The child-process launches run the application itself.
add_dependencies(${TEST_TARGET} crisp_app)
target_compile_definitions(${TEST_TARGET} PRIVATE CRISP_APP_PATH="$<TARGET_FILE:crisp_app>")
