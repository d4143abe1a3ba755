# Real game-logic modules for the loader tests, built the way a game team builds one: shared
# libraries linked against the framework. Their sources end in .cc so the layout does not take
# this folder's modules for test programs.
add_library(crisp_test_module MODULE ${TEST_DIR}/module/TestModule.cc)
add_library(crisp_test_no_entry MODULE ${TEST_DIR}/module/NoEntry.cc)
foreach(module crisp_test_module crisp_test_no_entry)
  crisp_warnings(${module})
  target_link_libraries(${module} PRIVATE crisp)
  set_target_properties(${module} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests/modules)
  add_dependencies(${TEST_TARGET} ${module})
endforeach()
target_compile_definitions(${TEST_TARGET} PRIVATE
  CRISP_TEST_MODULE_PATH="$<TARGET_FILE:crisp_test_module>"
  CRISP_TEST_NO_ENTRY_MODULE_PATH="$<TARGET_FILE:crisp_test_no_entry>")
