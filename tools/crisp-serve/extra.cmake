target_link_libraries(${APP_TARGET} PRIVATE cpp-httplib)
