# The updater child process the campaign starts, kills and starts again.
add_executable(crisp_update_child ${TEST_DIR}/UpdaterChild.cc)
crisp_warnings(crisp_update_child)
target_link_libraries(crisp_update_child PRIVATE crisp)
set_target_properties(crisp_update_child PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
add_dependencies(${TEST_TARGET} crisp_update_child crisp-content)
