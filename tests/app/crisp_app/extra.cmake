# The test runs the built crisp executable, with its packaged data next to it.
add_dependencies(${TEST_TARGET} crisp_app)
target_compile_definitions(${TEST_TARGET} PRIVATE CRISP_APP_PATH="$<TARGET_FILE:crisp_app>")
