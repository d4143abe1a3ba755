# The tests publish their content with the real content tool.
add_dependencies(${TEST_TARGET} crisp-content)
