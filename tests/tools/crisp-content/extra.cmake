# The tests run the built content tool.
add_dependencies(${TEST_TARGET} crisp-content)
