# The demo game's sources are built into this test program (the module's entry aside, which only
# calls demo::RegisterDemoTypes); the test bundles the real demo content with the content tool.
file(GLOB demo_game_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/demo/game/*.cpp)
list(FILTER demo_game_sources EXCLUDE REGEX "/ModuleEntry\\.cpp$")
target_sources(${TEST_TARGET} PRIVATE ${demo_game_sources})
target_include_directories(${TEST_TARGET} PRIVATE ${PROJECT_SOURCE_DIR}/demo/game)
add_dependencies(${TEST_TARGET} crisp-content)
target_compile_definitions(${TEST_TARGET} PRIVATE CRISP_CONTENT_TOOL="$<TARGET_FILE:crisp-content>"
                                                  CRISP_DEMO_CONTENT_DIR="${PROJECT_SOURCE_DIR}/demo/content"
                                                  CRISP_DEMO_TEST_DIR="${TEST_DIR}"
                                                  CRISP_SCREENSHOT_DIR="${PROJECT_BINARY_DIR}/screenshots")
