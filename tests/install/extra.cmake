# The install test installs this very build into a temporary prefix and builds the demo game
# module against it as a separate project.
add_dependencies(${TEST_TARGET} crisp)
target_compile_definitions(${TEST_TARGET} PRIVATE
  CRISP_BUILD_DIR="${PROJECT_BINARY_DIR}"
  CRISP_DEMO_GAME_DIR="${PROJECT_SOURCE_DIR}/demo/game"
  CRISP_CMAKE_COMMAND="${CMAKE_COMMAND}")
