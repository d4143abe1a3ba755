# The executable is "crisp" (the target cannot be: the framework library holds that name).
# Exported symbols let stack traces in the log name the application's own functions.
set_target_properties(${APP_TARGET} PROPERTIES OUTPUT_NAME crisp ENABLE_EXPORTS ON)
# The packaged data of the demo sits next to the executable as "packaged/", where the application
# looks for it by default. Copied on every build so content edits need no relink.
add_custom_target(${APP_TARGET}_packaged ALL
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/demo/packaged ${PROJECT_BINARY_DIR}/bin/packaged
  COMMENT "Copying demo/packaged next to crisp")
add_dependencies(${APP_TARGET} ${APP_TARGET}_packaged)
