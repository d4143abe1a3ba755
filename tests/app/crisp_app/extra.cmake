# The test runs the built crisp executable, with its packaged data next to it.
add_dependencies(${TEST_TARGET} crisp_app)
target_compile_definitions(${TEST_TARGET} PRIVATE CRISP_APP_PATH="$<TARGET_FILE:crisp_app>")
# The demo script runs against this build: its tools and the framework it installs.
add_dependencies(${TEST_TARGET} crisp-content crisp-serve crisp-pack)
target_compile_definitions(${TEST_TARGET} PRIVATE CRISP_BUILD_DIR="${PROJECT_BINARY_DIR}" CRISP_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
