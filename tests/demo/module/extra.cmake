# The demo module as the launch gets it: the framework of this build installed into a temporary
# prefix, the module built against it with find_package(Crisp), loaded from its bytes.
add_dependencies(${TEST_TARGET} crisp crisp-content)
target_include_directories(${TEST_TARGET} PRIVATE ${PROJECT_SOURCE_DIR}/tests/demo)
target_compile_definitions(${TEST_TARGET} PRIVATE
  CRISP_BUILD_DIR="${PROJECT_BINARY_DIR}"
  CRISP_CMAKE_COMMAND="${CMAKE_COMMAND}"
  CRISP_DEMO_GAME_DIR="${PROJECT_SOURCE_DIR}/demo/game"
  CRISP_CONTENT_TOOL="$<TARGET_FILE:crisp-content>"
  CRISP_DEMO_CONTENT_DIR="${PROJECT_SOURCE_DIR}/demo/content"
  CRISP_DEMO_TEST_DIR="${PROJECT_SOURCE_DIR}/tests/demo"
  CRISP_SCREENSHOT_DIR="${PROJECT_BINARY_DIR}/screenshots")
