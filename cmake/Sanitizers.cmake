if(CRISP_SANITIZE)
  add_compile_options(-fsanitize=${CRISP_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=${CRISP_SANITIZE})
  if(CRISP_SANITIZE MATCHES "thread" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # Asio's fenced blocks use std::atomic_thread_fence, which GCC warns about under TSan;
    # the warning is about the tool's model, not our code.
    add_compile_options(-Wno-tsan)
  endif()
endif()
